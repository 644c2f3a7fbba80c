#include "platform/posix/console/screen.hpp"

#include <string.h>

#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/cp437.hpp"

namespace {

Cell Cells[ScreenRows][ScreenColumns];

} // namespace

constinit Screen DosScreen = [] {
    Screen screen = {};
    for (uint8_t row = 0; row < ScreenRows; ++row) {
        screen.rows[row] = Cells[row];
        screen.blanks_from[row] = ScreenColumns; // not cleared yet
    }
    return screen;
}();

namespace {

enum : uint32_t { Blank = ' ' };

constexpr Cell blank_cell(uint8_t attribute) {
    return Cell{Blank, 0, attribute, CellPart::Whole, 0};
}

// The cells of row before end may now be other than blanks.
void written_up_to(uint8_t row, unsigned end) {
    if (end > DosScreen.blanks_from[row]) {
        DosScreen.blanks_from[row] = static_cast<uint8_t>(end);
    }
}

// Writing over one half of a wide character blanks its other half.
void break_wide_character(uint8_t row, uint8_t column) {
    Cell *cells = DosScreen.rows[row];
    if (cells[column].part == CellPart::WideRight && column > 0) {
        cells[column - 1] = blank_cell(cells[column - 1].attribute);
    } else if (cells[column].part == CellPart::WideLeft && column + 1 < ScreenColumns) {
        cells[column + 1] = blank_cell(cells[column + 1].attribute);
    }
}

void store(uint8_t row, uint8_t column, Cell cell) {
    if (DosScreen.rows[row][column].part != CellPart::Whole) {
        break_wide_character(row, column);
    }
    DosScreen.rows[row][column] = cell;
    written_up_to(row, column + 1u);
}

// The new line comes in the screen's scroll attribute: light grey on black
// as the BIOS scrolls in text mode, the console's colours once it has some.
void scroll_up() {
    Cell *top = DosScreen.rows[0];
    for (uint8_t row = 1; row < ScreenRows; ++row) {
        DosScreen.rows[row - 1] = DosScreen.rows[row];
        DosScreen.blanks_from[row - 1] = DosScreen.blanks_from[row];
    }
    DosScreen.rows[ScreenRows - 1] = top;
    uint8_t fill = DosScreen.scroll_attribute;
    DosScreen.blanks_from[ScreenRows - 1] = fill == DefaultAttribute ? 0 : ScreenColumns;
    for (uint8_t column = 0; column < ScreenColumns; ++column) {
        top[column] = blank_cell(fill);
    }
    if (DosScreen.last_written >= top && DosScreen.last_written < top + ScreenColumns) {
        DosScreen.last_written = nullptr;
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
    Cell *cell = DosScreen.last_written;
    if (cell != nullptr && cell->mark == 0) {
        cell->mark = mark;
    }
}

uint8_t attribute_for(int attribute, uint8_t row, uint8_t column) {
    return attribute == KeepAttribute ? DosScreen.rows[row][column].attribute
                                      : static_cast<uint8_t>(attribute);
}

// A wide character that would stand in the last column goes to the next
// line, as it cannot be cut; with line wrap off it is replaced.
void put_wide_character(uint32_t character, int attribute, bool line_wrap) {
    if (DosScreen.column + 1 == ScreenColumns && line_wrap) {
        DosScreen.column = 0;
        line_feed();
    }
    if (DosScreen.column + 1 == ScreenColumns) {
        put_character(ReplacementCharacter, attribute, line_wrap);
        return;
    }
    uint8_t row = DosScreen.row, column = DosScreen.column;
    uint8_t colours = attribute_for(attribute, row, column);
    store(row, column, Cell{character, 0, colours, CellPart::WideLeft, 0});
    store(row, column + 1, Cell{0, 0, colours, CellPart::WideRight, 0});
    DosScreen.last_written = &DosScreen.rows[row][column];
    advance(2, line_wrap);
}

__attribute__((noinline)) void put_character_slowly(uint32_t character, int attribute,
                                                    bool line_wrap) {
    int width = char_width(character);
    if (width == 0) {
        attach_mark(character);
        return;
    }
    if (!cursor_on_screen()) {
        advance(1, line_wrap);
        return;
    }
    if (width == 2) {
        put_wide_character(character, attribute, line_wrap);
        return;
    }
    uint32_t shown = width > 0 ? character : uint32_t{ReplacementCharacter};
    uint8_t row = DosScreen.row, column = DosScreen.column;
    store(row, column, Cell{shown, 0, attribute_for(attribute, row, column), CellPart::Whole, 0});
    DosScreen.last_written = &DosScreen.rows[row][column];
    advance(1, line_wrap);
}

} // namespace

void reset_screen(uint8_t video_mode) {
    DosScreen.video_mode = video_mode;
    DosScreen.scroll_attribute = DefaultAttribute;
    DosScreen.bell = false;
    clear_screen(DefaultAttribute);
}

void clear_screen(uint8_t attribute) {
    Cell blank_row[ScreenColumns];
    for (Cell &cell : blank_row) {
        cell = blank_cell(attribute);
    }
    // In the default colours, what is such a blank already stays.
    bool usual = attribute == DefaultAttribute;
    for (uint8_t row = 0; row < ScreenRows; ++row) {
        size_t end = usual ? DosScreen.blanks_from[row] : size_t{ScreenColumns};
        memcpy(DosScreen.rows[row], blank_row, end * sizeof(Cell));
        DosScreen.blanks_from[row] = usual ? uint8_t{0} : uint8_t{ScreenColumns};
    }
    set_cursor(0, 0);
}

void set_cursor(uint8_t row, uint8_t column) {
    DosScreen.row = row;
    DosScreen.column = column;
    DosScreen.last_written = nullptr;
}

bool cursor_on_screen() {
    return DosScreen.row < ScreenRows && DosScreen.column < ScreenColumns;
}

// Every character shown comes through here: the usual one (one column, in a
// cell of a whole character, before the last column) is a store and a step.
void put_character(uint32_t character, int attribute, bool line_wrap) {
    uint8_t row = DosScreen.row, column = DosScreen.column;
    if (row < ScreenRows && column + 1 < ScreenColumns && char_width(character) == 1) {
        Cell &cell = DosScreen.rows[row][column];
        if (cell.part == CellPart::Whole) {
            uint8_t colours = attribute == KeepAttribute ? cell.attribute : uint8_t(attribute);
            cell = Cell{character, 0, colours, CellPart::Whole, 0};
            DosScreen.last_written = &cell;
            DosScreen.column = column + 1;
            written_up_to(row, column + 1u);
            return;
        }
    }
    put_character_slowly(character, attribute, line_wrap);
}

namespace {

// The characters of a run: the code page's for bytes, every one of them one
// column wide (the code page's test holds them to it), or characters of any
// width.
struct CodePageRun {
    static constexpr bool one_column = true;
    const unsigned char *bytes;
    uint32_t operator[](size_t at) const {
        return cp437_character(bytes[at]);
    }
    static int width(uint32_t) {
        return 1;
    }
};

struct CharacterRun {
    static constexpr bool one_column = false;
    const uint32_t *characters;
    uint32_t operator[](size_t at) const {
        return characters[at];
    }
    static int width(uint32_t character) {
        return char_width(character);
    }
};

// Stores the characters of run from at up to count in the cursor's row, as
// far as each takes one or two columns before the last, in cells of whole
// characters, and moves the cursor past them; returns where it stopped. The
// last column, and every other case, is put_character_slowly's. (Each
// character takes a column at least, so no more than end of them fit, and
// when each takes one, all of those do.)
template <bool keep_attribute, class Run>
size_t store_in_row(const Run &run, size_t at, size_t count, uint8_t attribute) {
    uint8_t row = DosScreen.row, column = DosScreen.column;
    if (row >= ScreenRows || column + 1 >= ScreenColumns) {
        return at;
    }
    Cell *cells = DosScreen.rows[row];
    Cell *cell = cells + column, *last = cells + ScreenColumns - 1;
    size_t room = static_cast<size_t>(last - cell);
    size_t next = at, end = count - at < room ? count : at + room;
    for (; next < end; ++next) {
        uint32_t character = run[next];
        int width = Run::width(character);
        if (width == 1 && (Run::one_column || cell < last) && cell->part == CellPart::Whole) {
            cell->character = character;
            cell->mark = 0;
            if (!keep_attribute) {
                cell->attribute = attribute;
            }
            cell += 1;
        } else if (width == 2 && cell + 1 < last && cell[0].part == CellPart::Whole &&
                   cell[1].part == CellPart::Whole) {
            uint8_t colours = keep_attribute ? cell->attribute : attribute;
            cell[0] = Cell{character, 0, colours, CellPart::WideLeft, 0};
            cell[1] = Cell{0, 0, colours, CellPart::WideRight, 0};
            cell += 2;
        } else {
            break;
        }
    }
    if (next > at) {
        DosScreen.column = static_cast<uint8_t>(cell - cells);
        written_up_to(row, DosScreen.column);
        DosScreen.last_written = cell - Run::width(run[next - 1]);
    }
    return next;
}

// Most of a screen is text in runs: what of a run stands in a row before the
// row's last column is stored in one loop and the cursor moved once.
template <class Run> void put_run(const Run &run, size_t count, int attribute, bool line_wrap) {
    for (size_t at = 0; at < count; ++at) {
        at = attribute == KeepAttribute
                 ? store_in_row<true>(run, at, count, 0)
                 : store_in_row<false>(run, at, count, static_cast<uint8_t>(attribute));
        if (at == count) {
            return;
        }
        put_character_slowly(run[at], attribute, line_wrap);
    }
}

} // namespace

void put_code_page_characters(const unsigned char *bytes, size_t count, int attribute,
                              bool line_wrap) {
    put_run(CodePageRun{bytes}, count, attribute, line_wrap);
}

void put_characters(const uint32_t *characters, size_t count, int attribute, bool line_wrap) {
    put_run(CharacterRun{characters}, count, attribute, line_wrap);
}

void write_cell(uint32_t character, uint8_t attribute) {
    if (cursor_on_screen()) {
        store(DosScreen.row, DosScreen.column, Cell{character, 0, attribute, CellPart::Whole, 0});
    }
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
        DosScreen.rows[DosScreen.row][column] = blank_cell(attribute);
    }
    if (attribute != DefaultAttribute) {
        written_up_to(DosScreen.row, ScreenColumns);
    }
}

namespace {

enum : unsigned char { Bel = 7, Bs = 8, Lf = 10, Cr = 13 };

void ring_bell() {
    DosScreen.bell = true;
}

struct Control {
    unsigned char byte;
    void (*carry_out)();
};

const Control Controls[] = {
    {Bel, ring_bell}, {Bs, backspace}, {Lf, line_feed}, {Cr, carriage_return}};

} // namespace

bool carry_out_control(unsigned char byte) {
    for (const Control &control : Controls) {
        if (control.byte == byte) {
            control.carry_out();
            return true;
        }
    }
    return false;
}
