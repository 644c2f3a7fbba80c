// The fake's BIOS video: an 80x25 text screen of characters and attributes.
#include <cstring>

#include "tests/unit/fake_shared.hpp"

namespace fake {

namespace {

Cell *cursor_cell() {
    Screen &s = platform.screen;
    bool on_screen = s.row >= 0 && s.row < Rows && s.column >= 0 && s.column < Columns;
    return on_screen ? &s.cells[s.row][s.column] : nullptr;
}

void line_feed() {
    Screen &s = platform.screen;
    if (s.row < Rows - 1) {
        ++s.row;
        return;
    }
    std::memmove(s.cells[0], s.cells[1], sizeof(s.cells[0]) * (Rows - 1));
    for (Cell &cell : s.cells[Rows - 1]) {
        cell = {' ', 7};
    }
}

} // namespace

void fill_screen(char character, uint8_t attribute) {
    for (auto &row : platform.screen.cells) {
        for (Cell &cell : row) {
            cell = {character, attribute};
        }
    }
    platform.screen.row = platform.screen.column = 0;
}

} // namespace fake

using namespace fake;

uint8_t get_video_mode() {
    return TextMode;
}

void set_video_mode(uint8_t) {
    fill_screen(' ', 7);
}

void set_cursor_position(uint8_t row, uint8_t column) {
    platform.screen.row = row;
    platform.screen.column = column;
}

void write_character_with_attribute(char byte, uint8_t attribute) {
    if (Cell *cell = cursor_cell()) {
        *cell = {byte, attribute};
    }
}

// In text mode the teletype keeps the attribute that the cell already has.
void write_teletype(char byte, uint8_t) {
    Screen &s = platform.screen;
    switch (byte) {
    case '\a':
        return;
    case '\b':
        s.column = s.column > 0 ? s.column - 1 : 0;
        return;
    case '\n':
        line_feed();
        return;
    case '\r':
        s.column = 0;
        return;
    }
    if (Cell *cell = cursor_cell()) {
        cell->character = byte;
    }
    if (++s.column >= Columns) {
        s.column = 0;
        line_feed();
    }
}
