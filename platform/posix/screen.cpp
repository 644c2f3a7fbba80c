#include "platform/posix/screen.hpp"

#include "platform/posix/char_width.hpp"

Screen DosScreen;

namespace {

enum : uint32_t { Blank = ' ' };

constexpr Cell blank_cell(uint8_t attribute) {
    return {Blank, 0, attribute, CellPart::Whole};
}

Cell &cell_at_cursor() {
    return DosScreen.cells[DosScreen.row][DosScreen.column];
}

// Writing over one half of a wide character blanks its other half.
void break_wide_character(uint8_t row, uint8_t column) {
    Cell *cells = DosScreen.cells[row];
    if (cells[column].part == CellPart::WideRight && column > 0) {
        cells[column - 1] = blank_cell(cells[column - 1].attribute);
    } else if (cells[column].part == CellPart::WideLeft && column + 1 < ScreenColumns) {
        cells[column + 1] = blank_cell(cells[column + 1].attribute);
    }
}

void store(uint8_t row, uint8_t column, Cell cell) {
    break_wide_character(row, column);
    DosScreen.cells[row][column] = cell;
}

// New lines come in light grey on black, as the BIOS scrolls in text mode.
void scroll_up() {
    for (uint8_t row = 1; row < ScreenRows; ++row) {
        for (uint8_t column = 0; column < ScreenColumns; ++column) {
            DosScreen.cells[row - 1][column] = DosScreen.cells[row][column];
        }
    }
    for (Cell &cell : DosScreen.cells[ScreenRows - 1]) {
        cell = blank_cell(DefaultAttribute);
    }
    if (DosScreen.last_row > 0) {
        --DosScreen.last_row;
    } else {
        DosScreen.has_last = false;
    }
}

void advance(uint8_t columns, bool line_wrap) {
    if (DosScreen.column + columns < ScreenColumns) {
        DosScreen.column += columns;
    } else if (line_wrap) {
        DosScreen.column = 0;
        line_feed();
    } else {
        DosScreen.column = ScreenColumns - 1;
    }
}

void attach_mark(uint32_t mark) {
    if (DosScreen.has_last) {
        Cell &cell = DosScreen.cells[DosScreen.last_row][DosScreen.last_column];
        if (cell.mark == 0) {
            cell.mark = mark;
        }
    }
}

// A wide character that would stand in the last column goes to the next
// line, as it cannot be cut; with line wrap off it is replaced.
void put_wide_character(uint32_t character, uint8_t attribute, bool line_wrap) {
    if (DosScreen.column + 1 == ScreenColumns && line_wrap) {
        DosScreen.column = 0;
        line_feed();
    }
    if (DosScreen.column + 1 == ScreenColumns) {
        put_character(ReplacementCharacter, attribute, line_wrap);
        return;
    }
    uint8_t row = DosScreen.row, column = DosScreen.column;
    store(row, column, {character, 0, attribute, CellPart::WideLeft});
    store(row, column + 1, {0, 0, attribute, CellPart::WideRight});
    DosScreen.has_last = true;
    DosScreen.last_row = row;
    DosScreen.last_column = column;
    advance(2, line_wrap);
}

} // namespace

void reset_screen(uint8_t video_mode) {
    DosScreen.video_mode = video_mode;
    DosScreen.bell = false;
    clear_screen(DefaultAttribute);
}

void clear_screen(uint8_t attribute) {
    for (auto &row : DosScreen.cells) {
        for (Cell &cell : row) {
            cell = blank_cell(attribute);
        }
    }
    set_cursor(0, 0);
}

void set_cursor(uint8_t row, uint8_t column) {
    DosScreen.row = row;
    DosScreen.column = column;
    DosScreen.has_last = false;
}

bool cursor_on_screen() {
    return DosScreen.row < ScreenRows && DosScreen.column < ScreenColumns;
}

void put_character(uint32_t character, uint8_t attribute, bool line_wrap) {
    int width = char_width(character);
    if (width == 0) {
        attach_mark(character);
        return;
    }
    if (width < 0) {
        character = ReplacementCharacter;
    }
    if (!cursor_on_screen()) {
        advance(1, line_wrap);
        return;
    }
    if (width == 2) {
        put_wide_character(character, attribute, line_wrap);
        return;
    }
    store(DosScreen.row, DosScreen.column, {character, 0, attribute, CellPart::Whole});
    DosScreen.has_last = true;
    DosScreen.last_row = DosScreen.row;
    DosScreen.last_column = DosScreen.column;
    advance(1, line_wrap);
}

void write_cell(uint32_t character, uint8_t attribute) {
    if (cursor_on_screen()) {
        store(DosScreen.row, DosScreen.column, {character, 0, attribute, CellPart::Whole});
    }
}

uint8_t attribute_at_cursor() {
    return cursor_on_screen() ? cell_at_cursor().attribute : uint8_t{DefaultAttribute};
}

void line_feed() {
    if (DosScreen.row + 1 >= ScreenRows) {
        DosScreen.row = ScreenRows - 1;
        scroll_up();
    } else {
        ++DosScreen.row;
    }
}

void carriage_return() {
    DosScreen.column = 0;
}

void backspace() {
    if (DosScreen.column > 0) {
        --DosScreen.column;
    }
}

void erase_to_end_of_line(uint8_t attribute) {
    if (!cursor_on_screen()) {
        return;
    }
    break_wide_character(DosScreen.row, DosScreen.column);
    for (uint8_t column = DosScreen.column; column < ScreenColumns; ++column) {
        DosScreen.cells[DosScreen.row][column] = blank_cell(attribute);
    }
}
