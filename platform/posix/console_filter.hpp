// What a POSIX terminal receives for the byte stream the DOS console gets.
//
// The filter passes what a DOS console carries out, with the DOS meaning, and
// swallows whatever could make the terminal answer, reprogram keys or change
// anything beyond the screen. Bytes that are not valid UTF-8, and the control
// bytes a DOS console shows as glyphs, go out as their code page 437 characters.
// There is one console, so the filter's state is the layer's own.
#pragma once

#include <stddef.h>

enum : size_t { ConsoleFilterMaxOutput = 512 };

// Feeds one byte written to the console; writes what the terminal must now
// receive to out (at most ConsoleFilterMaxOutput bytes) and returns its length.
size_t filter_console_byte(unsigned char byte, char *out);

// At the end of output: what the terminal must still receive of a pending,
// incomplete sequence. The filter is then as new.
size_t flush_console_filter(char *out);

// Forgets any pending sequence (a new terminal, or a test).
void reset_console_filter();
