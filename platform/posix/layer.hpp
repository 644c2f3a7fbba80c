// The POSIX layer's own pieces, as its files share them. The services the
// program calls are in platform/platform.hpp.
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/platform.hpp"

// Start-up (start.cpp): everything the layer needs before main_routine runs.
void start_posix_layer();

// Command tail (command_tail.cpp): the arguments joined so that the tail
// tokenizer gives them back, one that starts with a quote and holds the other
// behind ".\\"; an argument that does not fit, or that holds both quotes and a
// separator, goes in as an alias, and the tail ends where not even that fits.
void build_command_tail(int count, const char *const *arguments, CommandTail *tail);

// Names (names.cpp): every name the layer receives, with "\" taken as "/" and
// an alias at its start as the argument it stands for. A name may be a path
// of PATH_MAX bytes with the "\*.*" that the file search appends.
enum : size_t { PosixNameSize = PATH_MAX + 8 };
bool to_posix_name(const char *name, char *out); // false when it does not fit PosixNameSize
// Aliases, for the command tail: at most one for each argument the tail
// tokenizer keeps, each of at most AliasSize bytes.
enum : size_t { AliasCount = 20, AliasSize = 3 };
void forget_aliases();
size_t make_alias(const char *name, char *alias); // its length; 0 when none is left
// Gives the aliases in the tail text their mark, once the text is complete.
void mark_aliases(char *text, size_t length);
bool holds_wildcard(const char *name);
bool names_null_device(const char *posix_name); // "nul" in any case, after any directory

// DOS wildcard matching (wildcard.cpp), case-insensitive, in linear time. Name
// and extension (what follows the last dot) are matched apart: "*" matches the
// rest of its part, "?" one character or none at the end of its part; so "*"
// alone stands for the names without an extension and "*.*" for every name.
bool matches_dos_pattern(const char *pattern, const char *name);

// The handle table (handles.cpp).
enum : Handle { HandleCount = 20 };
void start_handles(); // handles 0 to 2 over descriptors 0 to 2, all others free
// Whether the last read ended a line: it delivered LF last, or nothing. A
// row the line reader shows after a read that did not is a line it cut.
bool last_read_ended_line();

// Display output (display.cpp).
struct OutputTarget {
    bool discard;  // the null device, or no file at all
    bool terminal; // the descriptor is a terminal: output goes to the DOS console there
    int fd;
};
extern OutputTarget StandardOutputTarget; // what handle 1 refers to now
// From the handle table, at every change of handle 1: bytes written before
// go to the target they were written for.
void standard_output_changed(const OutputTarget &target);
void flush_display_output(); // the buffered bytes of handle 1 written out, the screen drawn
void end_display_output();   // the same at the end of the program, nothing kept back
// Writes all of data; an error ends the program through end_by_output_error.
void write_output(int fd, const char *data, size_t size);

// The end of the program (process.cpp) when standard output cannot be written:
// the terminal restored, the reason on standard error, return code 1.
[[noreturn]] void end_by_output_error(int error);
// A file that could not be opened or read shows as on DOS, empty from there
// on; the first such failure is told when the program ends, with the file
// argument as the user gave it, and the return code is 1.
void set_file_argument(const char *argument);
void note_file_failure(int error);

// Messages (messages.cpp): "leaf: SUBJECT: REASON" on standard error, with
// the bytes of the subject that a terminal could act on shown as "?".
void tell(const char *subject, const char *reason);

// Interrupt vectors (interrupts.cpp).
void start_interrupts();    // vector 23h at the layer's default handler, break check off
void run_break_handler();   // the handler that vector 23h points at now
void serve_pending_break(); // runs it for a break that came
