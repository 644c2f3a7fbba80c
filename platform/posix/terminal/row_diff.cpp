#include "platform/posix/terminal/row_diff.hpp"

#include <string.h>

#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/cell_drawing.hpp"
#include "platform/posix/terminal/view_output.hpp"

namespace {

// What the terminal's erases leave: a blank in the terminal's own colours.
// The view erases in those colours alone, where every terminal gives the
// same blank (one that does not erase in the colours in force as well).
const Cell Blank = {' ', 0, DefaultAttribute, CellPart::Whole, 0};
const char EraseLine[] = "\x1b[K", EraseScreen[] = "\x1b[2J";
enum : unsigned { EraseLineSize = sizeof EraseLine - 1 };

// What a draw sends of a row: the cursor put at first, the cells from first
// to before end, and when erase, an erase to the end of the line.
struct RowDraw {
    unsigned first, end;
    bool erase;
};

// The rows as the terminal shows them, and the draws planned over them.
// Where the blanks that end a row begin is its blanks_from, named for whose
// row it is: DosScreen.blanks_from, shown_blanks_from, planned_blanks_from.
// The row's cells from there on are blanks.
struct Rows {
    Cell shown[ScreenRows][ScreenColumns]; // what the terminal shows
    // Of shown: only the cells of a row before it are ever set to blanks.
    unsigned shown_blanks_from[ScreenRows];
    RowDraw planned_draws[ScreenRows]; // each visible row's draw
    // Of each visible row as its planned draw leaves it.
    unsigned planned_blanks_from[ScreenRows];
};

constinit Rows TheRows = [] {
    Rows rows{};
    for (unsigned &blanks_from : rows.shown_blanks_from) {
        blanks_from = ScreenColumns; // no cell of shown is a blank yet
    }
    return rows;
}();

void forget_shown_cells() {
    for (unsigned row = 0; row < ScreenRows; ++row) {
        for (unsigned column = 0; column < TheRows.shown_blanks_from[row]; ++column) {
            TheRows.shown[row][column] = Blank;
        }
        TheRows.shown_blanks_from[row] = 0;
    }
}

bool same(const Cell &a, const Cell &b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// A wide character's halves are drawn together.
void widen_to_whole_characters(const Cell *now, const Cell *shown, unsigned &first,
                               unsigned &last) {
    auto is = [](const Cell &cell, CellPart part) { return cell.part == part; };
    if (first > 0 &&
        (is(now[first], CellPart::WideRight) || is(shown[first], CellPart::WideRight))) {
        --first;
    }
    if (last + 1 < ScreenColumns &&
        (is(now[last], CellPart::WideLeft) || is(shown[last], CellPart::WideLeft))) {
        ++last;
    }
}

bool wanted(const RowDraw &draw) {
    return draw.end > draw.first || draw.erase;
}

// About the bytes of a draw, a cell taken as one byte.
unsigned draw_size(unsigned row, const RowDraw &draw) {
    if (!wanted(draw)) {
        return 0;
    }
    return cursor_position_size(row, draw.first) + (draw.end - draw.first) +
           (draw.erase ? unsigned{EraseLineSize} : 0);
}

// Where the blanks that end cells[0] to cells[end - 1] begin.
unsigned find_blanks_from(const Cell *cells, unsigned end) {
    while (end > 0 && same(cells[end - 1], Blank)) {
        --end;
    }
    return end;
}

// The row drawn over what the terminal shows of it: the stretch that
// changed, and where that ends in the blanks that end the row, those erased
// where that is shorter. Past the blanks that end both rows nothing changed,
// so the stretch is looked for before them.
RowDraw draw_over_shown(unsigned row, unsigned columns) {
    const Cell *now = DosScreen.rows[row];
    const Cell *shown = TheRows.shown[row];
    unsigned shown_blanks_from = TheRows.shown_blanks_from[row];
    unsigned &planned_blanks_from = TheRows.planned_blanks_from[row];
    planned_blanks_from = shown_blanks_from;
    if (memcmp(now, shown, columns * sizeof(Cell)) == 0) {
        return {0, 0, false};
    }
    unsigned screen_blanks_from = DosScreen.blanks_from[row];
    planned_blanks_from =
        find_blanks_from(now, screen_blanks_from < columns ? screen_blanks_from : columns);
    unsigned first = 0;
    while (same(now[first], shown[first])) {
        ++first;
    }
    unsigned last =
        (planned_blanks_from > shown_blanks_from ? planned_blanks_from : shown_blanks_from) - 1;
    while (same(now[last], shown[last])) {
        --last;
    }
    widen_to_whole_characters(now, shown, first, last);
    unsigned end = last < columns ? last + 1 : columns;
    unsigned erase_from = first > planned_blanks_from ? first : planned_blanks_from;
    if (end > erase_from && end - erase_from > EraseLineSize) {
        return {first, erase_from, true};
    }
    return {first, end, false};
}

// The row drawn on a blank terminal: from its first cell that is not blank
// to the blanks that end it.
RowDraw draw_on_blank(unsigned row) {
    const Cell *now = DosScreen.rows[row];
    unsigned end = TheRows.planned_blanks_from[row];
    unsigned first = 0;
    while (first < end && same(now[first], Blank)) {
        ++first;
    }
    return {first, end, false};
}

void draw_row(unsigned row, const RowDraw &draw, unsigned columns) {
    if (!wanted(draw)) {
        return;
    }
    make_room();
    const Cell *cells = DosScreen.rows[row];
    put_cursor_position(row, draw.first);
    draw_cells(cells, draw.first, draw.end, columns);
    unsigned shown_end = draw.end;
    if (draw.erase) {
        put_attribute(DefaultAttribute);
        put_text(EraseLine);
        // The erased cells are blanks in the screen too; past the blanks
        // that ended the row before, shown has them already.
        unsigned shown_blanks_from = TheRows.shown_blanks_from[row];
        shown_end = shown_blanks_from < columns ? shown_blanks_from : columns;
        shown_end = shown_end > draw.end ? shown_end : draw.end;
    }
    memcpy(&TheRows.shown[row][draw.first], &cells[draw.first],
           (shown_end - draw.first) * sizeof(Cell));
    TheRows.shown_blanks_from[row] = TheRows.planned_blanks_from[row];
}

// An erase of the whole screen costs a terminal a pass over all its cells,
// about as much as a row of text drawn: it is taken only where it saves more.
enum : unsigned { EraseScreenCost = ScreenColumns };

// Each row drawn over what the terminal shows; or, where that is longer by
// more than the erase costs, the screen erased and what is not blank drawn.
void plan_draws(unsigned rows, unsigned columns) {
    RowDraw *draws = TheRows.planned_draws;
    unsigned over_shown = 0;
    for (unsigned row = 0; row < rows; ++row) {
        draws[row] = draw_over_shown(row, columns);
        over_shown += draw_size(row, draws[row]);
    }
    unsigned on_blank = EraseScreenCost;
    for (unsigned row = 0; row < rows && on_blank < over_shown; ++row) {
        on_blank += draw_size(row, draw_on_blank(row));
    }
    if (on_blank >= over_shown) {
        return;
    }
    put_attribute(DefaultAttribute);
    put_text(EraseScreen);
    forget_shown_cells();
    for (unsigned row = 0; row < rows; ++row) {
        draws[row] = draw_on_blank(row);
    }
}

} // namespace

void begin_blank_terminal() {
    put_text("\x1b[0m\x1b[H");
    put_text(EraseScreen);
    TheTerminal.attribute = DefaultAttribute;
    forget_shown_cells();
}

void draw_rows(unsigned rows, unsigned columns) {
    plan_draws(rows, columns);
    for (unsigned row = 0; row < rows; ++row) {
        draw_row(row, TheRows.planned_draws[row], columns);
    }
}
