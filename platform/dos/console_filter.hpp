// What the DOS console device receives of the bytes written to it.
//
// The console carries out ESC "[" sequences, among them two that no text may
// send: key reassignment (ESC "[" ... "p", which may hold quoted strings) and
// the device status report (ESC "[" ... "n", ESC "[6n" being the cursor
// report), whose answer lands in the keyboard buffer as key presses. So the
// filter is an allowlist: a sequence passes only when it is complete and one
// of the table of platform/passed_sequences.hpp (cursor, erase, colour and
// the modes, which only change what the screen shows) within its limits.
// Every other sequence is dropped whole. Text passes unchanged and in order.
//
// Every ESC begins a sequence afresh: what was held of the one before is
// dropped, never released. ESC followed by a byte from 20h to 7Eh other than
// "[" is dropped with that byte, as the console takes the two; before a
// control or a byte from 7Fh up the ESC alone is dropped, so that no line end
// or character goes with it. Such a byte inside a sequence, outside its
// quoted strings, drops the sequence and shows as text. A string holds any
// byte but ESC up to its closing quote.
#pragma once

#include "platform/passed_sequences.hpp"

// Feeds one byte bound for the console; what the console must now get goes to
// pass_to_console, byte by byte.
void filter_console_byte(char byte);

// Provided by the user of the filter: the DOS layer writes the byte to handle 1.
void pass_to_console(char byte);

// Forgets a sequence being held (for tests).
void reset_console_filter();
