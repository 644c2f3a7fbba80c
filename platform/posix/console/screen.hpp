// The DOS screen the layer shows on a terminal: 80 by 25 cells, each a
// character and its attribute, and the cursor. The console device and the
// BIOS video services write here, as both write to video memory on DOS; the
// terminal view draws it, and can draw it again whenever the terminal needs.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum : uint8_t { ScreenRows = 25, ScreenColumns = 80, DefaultAttribute = 0x07, TextMode = 3 };

// What a cell holds of its character: all of it, or one half of a character
// two columns wide.
enum class CellPart : uint8_t { Whole, WideLeft, WideRight };

// Cells are compared byte for byte, so a cell has no padding: spare is 0.
// All but the character is one word of fields (every character is below
// 110000h, 21 bits), so that a screen's 2,000 cells are copied, compared and
// cleared the faster. A cell passed, assigned or returned is written
// Cell{...}: GCC 12 takes no bare braced list there for a class with a
// field of an enumeration's bits.
struct Cell {
    uint32_t character;     // a Unicode character; 0 in the right half of a wide one
    uint32_t mark : 21;     // a combining mark shown over it, 0 if none
    uint32_t attribute : 8; // blink, background, intensity, foreground, as on a colour card
    CellPart part : 2;
    uint32_t spare : 1;
};
static_assert(sizeof(Cell) == 8);

struct Screen {
    // The rows from the top, each ScreenColumns cells: scrolling moves the
    // rows, not their cells.
    Cell *rows[ScreenRows];
    // For each row, a column from which on every cell is a blank in the
    // default colours: raised as cells are written, lowered by a clear. The
    // view looks for a row's text before it, not over the whole row.
    uint8_t blanks_from[ScreenRows];
    uint8_t row, column; // the cursor; the BIOS can put it off the screen
    uint8_t video_mode;
    uint8_t scroll_attribute; // of the row a scroll adds at the bottom
    bool changed;             // written since it was last drawn
    bool bell;                // the bell rang since it was last drawn
    // A combining mark attaches to the character written last, also across
    // a line end (a character cut at the end of a row is shown whole at the
    // start of the next), until the cursor is placed anew; null for none.
    Cell *last_written;
};

extern Screen DosScreen;

void reset_screen(uint8_t video_mode); // blank, cursor home
void clear_screen(uint8_t attribute);  // blank cells in attribute, cursor home
void set_cursor(uint8_t row, uint8_t column);
bool cursor_on_screen();

// A character at the cursor in attribute (KeepAttribute: in the attribute its
// cell has), the cursor moving on: after the last column to the next line
// (scrolling at the bottom) when line_wrap, else staying in the last column.
enum : int { KeepAttribute = -1 };
void put_character(uint32_t character, int attribute, bool line_wrap);
// Runs of characters, put as put_character puts them one after the other:
// the code page 437 characters of count bytes, or count characters.
void put_code_page_characters(const unsigned char *bytes, size_t count, int attribute,
                              bool line_wrap);
void put_characters(const uint32_t *characters, size_t count, int attribute, bool line_wrap);
// A character at the cursor that leaves the cursor where it is.
void write_cell(uint32_t character, uint8_t attribute);

void line_feed(); // scrolls at the bottom
void carriage_return();
void backspace();
void erase_to_end_of_line(uint8_t attribute); // the cursor stays

// Carries out a control that the BIOS teletype and the console device both
// act on: bell, backspace, line feed, carriage return; false for any other
// byte.
bool carry_out_control(unsigned char byte);

// The colour card's colour of each ANSI colour number 0 to 7, and the ANSI
// number of each of the card's colours: one table both ways, as the two
// orders differ only in red and blue, which it swaps.
inline constexpr uint8_t AnsiCardColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};
