// What the DOS console device receives of the bytes written to it.
//
// A console driver carries out two kinds of sequence that no text should be
// able to send: key reassignment (ESC "[" ... "p", which may hold quoted
// strings) and the device status report (ESC "[" ... "n", ESC "[6n" being the
// cursor report), whose answer lands in the keyboard buffer as key presses.
// The filter holds back a sequence until its final byte, drops those two
// kinds whole and hands every other byte on unchanged and in order.
#pragma once

#include <stdint.h>

enum : uint8_t { HeldSequenceLimit = 128 };

// Feeds one byte bound for the console; what the console must now get goes to
// pass_to_console, byte by byte. A sequence that outgrows HeldSequenceLimit
// bytes is dropped whole: before its end it cannot be told apart from a key
// reassignment.
void filter_console_byte(char byte);

// Provided by the user of the filter: the DOS layer writes the byte to handle 1.
void pass_to_console(char byte);

// Forgets a sequence being held (for tests).
void reset_console_filter();
