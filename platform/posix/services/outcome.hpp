// What became of the file named (outcome.cpp): shown, or not and why; and
// the ends of a run by a failure.
#pragma once

#include <sys/types.h>

// The file named as the user gave it: "standard input" for the text from
// there, null when no argument named a file.
void set_file_argument(const char *argument);
// A file that could not be opened or read shows as on DOS, empty from there
// on; found but not one file (a directory, a pattern, a device leaf does not
// read), it shows as empty. The first such failure is told at the end.
void note_file_failure(int error);
void note_pattern();
void note_file_opened();
// Whether a text of this kind is read: a file, a character device or a
// pipe, and from standard input a socket too. Another kind is noted.
bool note_kind(mode_t mode, bool from_standard_input);
// When the file named was not shown: "leaf: NAME: REASON" on standard error
// after the last screen, and true, for return code 1.
bool tell_file_not_shown();
// When standard output cannot be written: the terminal restored, the reason
// on standard error, return code 1.
[[noreturn]] void end_by_output_error(int error);
// A file that must not be paged at all: told at once with the file argument
// ("leaf: NAME: REASON"), before anything is written, and return code 1.
[[noreturn]] void end_by_refused_file(const char *reason);
