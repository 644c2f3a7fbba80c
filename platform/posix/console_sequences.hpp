// The escape sequences of the DOS console (console.cpp's own part): a state
// machine over the bytes written to the console that carries out the
// sequences the console knows on the DOS screen and hands on every other byte
// as text.
#pragma once

#include <stdint.h>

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

void reset_console_sequences();
