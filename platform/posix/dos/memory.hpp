// The program's end (memory.cpp), beyond the services of platform.hpp.
#pragma once

// When standard output cannot be written: the terminal restored, the reason
// on standard error, return code 1.
[[noreturn]] void end_by_output_error(int error);
// A file that could not be opened or read shows as on DOS, empty from there
// on; the first such failure is told when the program ends, with the file
// argument as the user gave it, and the return code is 1.
void set_file_argument(const char *argument);
void note_file_failure(int error);
// A file that must not be paged at all: told at once with the file argument,
// before anything is written, and return code 1.
[[noreturn]] void end_by_refused_file(const char *reason);
