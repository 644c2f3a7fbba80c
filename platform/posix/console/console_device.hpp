// The DOS console device, on a terminal: the bytes written to it are carried
// out on the DOS screen as the console carries them out. Text shows in the
// console's colours, control bytes act as the console lets them (bell,
// backspace, tab, line feed, carriage return) or show as their glyphs, and
// the escape sequences the console knows move the cursor, erase and colour;
// every other sequence comes to nothing. Nothing of the bytes reaches the
// terminal as it stands: the terminal view draws the screen.
#pragma once

#include <stddef.h>

enum : size_t { ConsoleKeptLimit = 16384 };
// Bytes are kept until the console is flushed (at the latest when a key is
// awaited), so that the character set of a screen can be told from all of
// it. They are kept in one buffer, from its start. console_write copies bytes
// there; display output (platform/posix/services/console.cpp) gathers its
// bytes there in place, after the bytes kept, and gives them to the console
// with console_take: a byte on its way to the screen is stored once.
extern unsigned char ConsoleKept[ConsoleKeptLimit];
void console_write(const char *bytes, size_t size);
size_t console_kept_size();
void console_take(size_t end); // the bytes of ConsoleKept up to end are written
// The line feed written last ends a row that the program cut from a longer
// line: a character it interrupts may go on in the next row. Every other
// line feed ends the line, and with it any character it interrupts.
void console_mark_cut_row();
void console_flush(); // what was written is now on DosScreen
// The output has ended: what was written is on DosScreen, and so is a
// character that was held for its continuation, as the screen shows a
// character that never completed.
void console_end();

void reset_console(); // as at start: nothing kept, light grey on black
