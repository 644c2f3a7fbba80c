#include "platform/posix/terminal/cell_drawing.hpp"

#include <string.h>

#include "platform/posix/console/utf8.hpp"
#include "platform/posix/terminal/agreed_widths.hpp"
#include "platform/posix/terminal/view_output.hpp"

namespace {

static_assert(ScreenColumns * 40 <= PartRoom); // a cell: colours, character, mark, move

// Whether a terminal may count the cell's columns otherwise than leaf does:
// a character with a mark, which a terminal may not join to it, or a wide
// one that some terminals' width tables do not have wide (agreed_widths.hpp).
bool width_in_doubt(const Cell &cell) {
    return cell.mark != 0 ||
           (cell.part == CellPart::WideLeft && !wide_on_every_terminal(cell.character));
}

// A character whose width is in doubt is followed by an explicit move, so
// that a mistake costs no more than its own cell; the ideographs, kana and
// Hangul that most wide text is made of need none.
void draw_unusual_cell(const Cell &cell, unsigned column, unsigned end, unsigned columns) {
    bool wide = cell.part == CellPart::WideLeft;
    if (wide && column + 1 >= columns) {
        put_utf8(' ');
        return;
    }
    put_utf8(cell.character);
    if (cell.mark != 0) {
        put_utf8(cell.mark);
    }
    unsigned next = column + (wide ? 2 : 1);
    if (next < end && next < columns && width_in_doubt(cell)) {
        put_text("\x1b[");
        put_number(next + 1);
        put_text("G");
    }
}

// All of a cell but its character, as one word: a run of cells in one
// attribute and part, with no mark, is told by one comparison a cell.
uint32_t all_but_character(const Cell &cell) {
    uint32_t rest;
    memcpy(&rest, reinterpret_cast<const char *>(&cell) + sizeof cell.character, sizeof rest);
    return rest;
}
static_assert(sizeof(Cell::character) + sizeof(uint32_t) == sizeof(Cell));

// The character last put as UTF-8, and its bytes as a word: box lines,
// shades and the like repeat one character many times. A run's loop keeps
// a copy, which stays in registers.
struct Utf8Bytes {
    uint32_t character;
    uint32_t bytes; // as they stand in memory
    size_t size;

    // The character from 80h up as UTF-8 at out, by one copy of four
    // bytes: what make_room leaves is room for any cell and more.
    char *put(uint32_t wanted, char *out) {
        if (wanted != character) {
            char encoded[Utf8MaxBytes] = {};
            character = wanted;
            size = encode_utf8(wanted, encoded);
            memcpy(&bytes, encoded, sizeof bytes);
        }
        memcpy(out, &bytes, sizeof bytes);
        return out + size;
    }
};
static_assert(sizeof(uint32_t) == Utf8MaxBytes);
Utf8Bytes Recent = {0, 0, 1};

// Draws the run of cells in one attribute that need nothing but their
// characters, from column to before end at most: characters one column
// wide, and those two columns wide on every terminal, with no mark. Returns
// the column after it. Most of a screen is such runs.
unsigned draw_run(const Cell *cells, unsigned column, unsigned end) {
    uint8_t attribute = cells[column].attribute;
    uint32_t narrow = all_but_character(Cell{0, 0, attribute, CellPart::Whole, 0});
    uint32_t wide = all_but_character(Cell{0, 0, attribute, CellPart::WideLeft, 0});
    Utf8Bytes recent = Recent;
    char *out = output_end();
    const Cell *cell = cells + column, *stop = cells + end;
    while (cell < stop) {
        uint32_t character = cell->character;
        uint32_t rest = all_but_character(*cell);
        if (rest == narrow) {
            ++cell;
            if (character < 0x80) {
                *out++ = static_cast<char>(character);
            } else {
                out = recent.put(character, out);
            }
        } else if (rest == wide && cell + 1 < stop && wide_on_every_terminal(character)) {
            cell += 2; // both halves
            out = recent.put(character, out);
        } else {
            break;
        }
    }
    Recent = recent;
    put_until(out);
    return static_cast<unsigned>(cell - cells);
}

} // namespace

void draw_cells(const Cell *cells, unsigned first, unsigned end, unsigned columns) {
    for (unsigned column = first; column < end;) {
        const Cell &cell = cells[column];
        if (cell.part == CellPart::WideRight) {
            ++column;
            continue;
        }
        put_attribute(cell.attribute);
        unsigned after = draw_run(cells, column, end);
        if (after == column) {
            draw_unusual_cell(cell, column, end, columns);
            ++column;
        } else {
            column = after;
        }
    }
}
