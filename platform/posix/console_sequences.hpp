// The escape sequences of the DOS console (console.cpp's own part). A reader
// of the bytes written to the console holds each sequence from its ESC to its
// final byte, as LEAF.COM's console filter does, and decides by the same
// table (platform/passed_sequences.hpp): a sequence it passes goes to the
// console's commands (console_commands.cpp), which carry it out on the DOS
// screen; every other sequence is dropped whole. Every other byte is text.
#pragma once

#include <stdint.h>

#include "platform/passed_sequences.hpp"

// The attribute the console erases in and, once a rendition is selected,
// writes text in; before that, and after a reset, text takes the attribute
// of its cell, as the BIOS writes it. And whether a character in the last
// column moves the cursor to the next line.
extern uint8_t ConsoleAttribute;
extern bool ConsoleColoured;
extern bool ConsoleLineWrap;

// Takes one byte; text goes to put_console_text.
void parse_console_byte(unsigned char byte);
// No sequence is open: a byte other than ESC is text.
bool console_reads_text();
void put_console_text(unsigned char byte); // provided by console.cpp

void reset_console_sequences(); // the reader and the commands as at start

// A sequence the table passes, as the commands take it: the prefix and final
// byte of its form, and its numbers (a missing one is 0).
struct ConsoleSequence {
    char prefix; // 0 for none
    char final;
    uint8_t count; // numbers begun: 0 when there are no parameter bytes
    // Kept in 8 bits, as the DOS console keeps them.
    uint8_t numbers[PassedParameterCount];
};

// The console's commands (console_commands.cpp); false for a sequence the
// console has no command for (none of the table's).
bool carry_out_sequence(const ConsoleSequence &sequence);
void reset_console_commands();
