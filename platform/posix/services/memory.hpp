// The program's end (memory.cpp), beyond the services of platform.hpp.
#pragma once

// When standard output cannot be written: the terminal restored, the reason
// on standard error, return code 1.
[[noreturn]] void end_by_output_error(int error);
// A file that must not be paged at all: told at once with the file argument,
// before anything is written, and return code 1.
[[noreturn]] void end_by_refused_file(const char *reason);
