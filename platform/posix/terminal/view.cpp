// Drawing the DOS screen with the terminal's sequences: cursor position,
// column, colours, erases, and the characters as UTF-8. Each row is compared
// with what the terminal shows, and only the changed stretch of it is sent,
// the blanks that end it erased where that is shorter; colours are sent as
// what changes. Everything a draw sends is built here, so nothing of a file
// reaches the terminal but the characters of the screen's cells.
#include "platform/posix/terminal/view.hpp"

#include <signal.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/base/descriptor.hpp"
#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/console/utf8.hpp"
#include "platform/posix/terminal/agreed_widths.hpp"
#include "platform/posix/terminal/colour_change.hpp"
#include "platform/posix/terminal/decimal.hpp"
#include "platform/posix/terminal/hooks.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/size_notice.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

enum : size_t { ViewOutputSize = 32768 };

struct View {
    int fd = -1;
    Cell shown[ScreenRows][ScreenColumns]; // what the terminal shows
    // Where the blanks that end each row of shown begin: the cells from
    // there on are blanks, so only those before it are ever set to blanks.
    unsigned shown_tail[ScreenRows];
    bool shown_valid = false; // false: the terminal may show anything
    bool size_known = false;  // size is the terminal's now
    bool size_asked = false;  // size was ever asked
    TerminalSize size = {ScreenRows, ScreenColumns};
    bool notice_shown = false;
    bool cut_accepted = false; // a key at the notice asked for the screen cut to the terminal
    uint8_t attribute = DefaultAttribute;       // the terminal's colours now
    unsigned cursor_row = 0, cursor_column = 0; // where the terminal's cursor is
};

constinit View TheView = [] {
    View view{};
    for (unsigned &tail : view.shown_tail) {
        tail = ScreenColumns; // no cell of shown is a blank yet
    }
    return view;
}();
volatile sig_atomic_t Resized = 0;
volatile sig_atomic_t RedrawWanted = 0;

char Output[ViewOutputSize];
size_t OutputSize = 0;
size_t BytesPut = 0; // in all, so that a draw can tell whether it put any

// A failed write is the services' to decide on.
void send() {
    if (OutputSize > 0) {
        if (int error = write_all(TheView.fd, Output, OutputSize)) {
            Hooks.write_failed(error);
        }
    }
    OutputSize = 0;
}

// Room for what one part of a draw may put (a row, the notice, the cursor),
// so that put need not ask.
enum : size_t { PartRoom = 4096 };
static_assert(SizeNoticeMaxBytes + 64 <= PartRoom);
static_assert(ScreenColumns * 40 <= PartRoom); // a cell: colours, character, mark, move

void make_room() {
    if (OutputSize + PartRoom > ViewOutputSize) {
        send();
    }
}

// What was written at the end of Output, up to out, is put: the loops of a
// draw write there directly.
void put_until(char *out) {
    size_t size = static_cast<size_t>(out - (Output + OutputSize));
    OutputSize += size;
    BytesPut += size;
}

void put(const char *bytes, size_t size) {
    char *out = Output + OutputSize;
    memcpy(out, bytes, size);
    put_until(out + size);
}

void put(const char *text) {
    size_t size = 0;
    while (text[size] != 0) {
        ++size;
    }
    put(text, size);
}

void put_number(unsigned number) {
    Decimal digits = decimal(number);
    put(digits.digits(), digits.count);
}

// The first column is the sequence's own default: ESC[rH.
void put_cursor_position(unsigned row, unsigned column) {
    TheView.cursor_row = row;
    TheView.cursor_column = column;
    put("\x1b[");
    put_number(row + 1);
    if (column > 0) {
        put(";");
        put_number(column + 1);
    }
    put("H");
}

// The bytes put_cursor_position puts.
unsigned cursor_position_size(unsigned row, unsigned column) {
    size_t size = 3 + decimal(row + 1).count + (column > 0 ? 1 + decimal(column + 1).count : 0);
    return static_cast<unsigned>(size);
}

__attribute__((noinline)) void change_colours(uint8_t attribute) {
    char *out = Output + OutputSize;
    put_until(out + colour_change(TheView.attribute, attribute, out));
    TheView.attribute = attribute;
}

void put_attribute(uint8_t attribute) {
    if (attribute != TheView.attribute) {
        change_colours(attribute);
    }
}

void put_character(uint32_t character) {
    char *out = Output + OutputSize;
    put_until(out + encode_utf8(character, out));
}

TerminalSize query_size() {
    winsize window;
    if (ioctl(TheView.fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return {ScreenRows, ScreenColumns}; // unknown: taken as large enough
    }
    return {window.ws_row, window.ws_col};
}

// A new size asks anew whether the screen may be shown cut.
void update_size() {
    TerminalSize size = query_size();
    if (!TheView.size_asked || size.rows != TheView.size.rows ||
        size.columns != TheView.size.columns) {
        TheView.cut_accepted = false;
        TheView.shown_valid = false;
    }
    TheView.size = size;
    TheView.size_known = true;
    TheView.size_asked = true;
}

unsigned visible_rows() {
    return TheView.size.rows < ScreenRows ? TheView.size.rows : unsigned{ScreenRows};
}

unsigned visible_columns() {
    return TheView.size.columns < ScreenColumns ? TheView.size.columns : unsigned{ScreenColumns};
}

// The notice is for a person at the terminal, who can answer it with a key.
bool notice_wanted() {
    return !holds_screen(TheView.size) && !TheView.cut_accepted && keys_from_terminal();
}

// What the terminal's erases leave: a blank in the terminal's own colours.
// The view erases in those colours alone, where every terminal gives the
// same blank (one that does not erase in the colours in force as well).
const Cell Blank = {' ', 0, DefaultAttribute, CellPart::Whole, 0};
const char EraseLine[] = "\x1b[K", EraseScreen[] = "\x1b[2J";
enum : unsigned { EraseLineSize = sizeof EraseLine - 1 };

void forget_shown_cells() {
    for (unsigned row = 0; row < ScreenRows; ++row) {
        for (unsigned column = 0; column < TheView.shown_tail[row]; ++column) {
            TheView.shown[row][column] = Blank;
        }
        TheView.shown_tail[row] = 0;
    }
}

// The terminal in any state it may be in: colours reset, cursor home, clear.
void begin_blank_terminal() {
    put("\x1b[0m\x1b[H");
    put(EraseScreen);
    TheView.attribute = DefaultAttribute;
    forget_shown_cells();
}

void draw_notice() {
    make_room();
    begin_blank_terminal();
    char notice[SizeNoticeMaxBytes];
    put(notice, size_notice(TheView.size, notice));
    TheView.notice_shown = true;
    TheView.shown_valid = false;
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
        put_character(' ');
        return;
    }
    put_character(cell.character);
    if (cell.mark != 0) {
        put_character(cell.mark);
    }
    unsigned next = column + (wide ? 2 : 1);
    if (next < end && next < columns && width_in_doubt(cell)) {
        put("\x1b[");
        put_number(next + 1);
        put("G");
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
    char *out = Output + OutputSize;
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

// The cells of a row from first to before end, the cursor at first.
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

// What a draw sends of a row: the cursor put at first, the cells from first
// to before end, and when erase, an erase to the end of the line.
struct RowDraw {
    unsigned first, end;
    bool erase;
};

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
unsigned blanks_before(const Cell *cells, unsigned end) {
    while (end > 0 && same(cells[end - 1], Blank)) {
        --end;
    }
    return end;
}

// Each visible row's draw, and where the blanks that end it begin.
RowDraw Draws[ScreenRows];
unsigned Tails[ScreenRows];

// The row drawn over what the terminal shows of it: the stretch that
// changed, and where that ends in the blanks that end the row, those erased
// where that is shorter. Past the blanks that end both rows nothing changed,
// so the stretch is looked for before them.
RowDraw draw_over_shown(unsigned row, unsigned columns) {
    const Cell *now = DosScreen.rows[row];
    const Cell *shown = TheView.shown[row];
    unsigned shown_tail = TheView.shown_tail[row];
    unsigned &tail = Tails[row];
    tail = shown_tail;
    if (memcmp(now, shown, columns * sizeof(Cell)) == 0) {
        return {0, 0, false};
    }
    unsigned written = DosScreen.blanks_from[row];
    tail = blanks_before(now, written < columns ? written : columns);
    unsigned first = 0;
    while (same(now[first], shown[first])) {
        ++first;
    }
    unsigned last = (tail > shown_tail ? tail : shown_tail) - 1;
    while (same(now[last], shown[last])) {
        --last;
    }
    widen_to_whole_characters(now, shown, first, last);
    unsigned end = last < columns ? last + 1 : columns;
    unsigned blanks_from = first > tail ? first : tail;
    if (end > blanks_from && end - blanks_from > EraseLineSize) {
        return {first, blanks_from, true};
    }
    return {first, end, false};
}

// The row drawn on a blank terminal: from its first cell that is not blank
// to the blanks that end it.
RowDraw draw_on_blank(unsigned row) {
    const Cell *now = DosScreen.rows[row];
    unsigned end = Tails[row];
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
        put(EraseLine);
        // The erased cells are blanks in the screen too; past the blanks
        // that ended the row before, shown has them already.
        unsigned shown_tail = TheView.shown_tail[row];
        shown_end = shown_tail < columns ? shown_tail : columns;
        shown_end = shown_end > draw.end ? shown_end : draw.end;
    }
    memcpy(&TheView.shown[row][draw.first], &cells[draw.first],
           (shown_end - draw.first) * sizeof(Cell));
    TheView.shown_tail[row] = Tails[row];
}

// An erase of the whole screen costs a terminal a pass over all its cells,
// about as much as a row of text drawn: it is taken only where it saves more.
enum : unsigned { EraseScreenCost = ScreenColumns };

// Each row drawn over what the terminal shows; or, where that is longer by
// more than the erase costs, the screen erased and what is not blank drawn.
void plan_draws(unsigned rows, unsigned columns) {
    unsigned over_shown = 0;
    for (unsigned row = 0; row < rows; ++row) {
        Draws[row] = draw_over_shown(row, columns);
        over_shown += draw_size(row, Draws[row]);
    }
    unsigned on_blank = EraseScreenCost;
    for (unsigned row = 0; row < rows && on_blank < over_shown; ++row) {
        on_blank += draw_size(row, draw_on_blank(row));
    }
    if (on_blank >= over_shown) {
        return;
    }
    put_attribute(DefaultAttribute);
    put(EraseScreen);
    forget_shown_cells();
    for (unsigned row = 0; row < rows; ++row) {
        Draws[row] = draw_on_blank(row);
    }
}

// The terminal's cursor where the screen's is, as near as the terminal allows.
void put_cursor(bool moved) {
    unsigned rows = visible_rows(), columns = visible_columns();
    unsigned row = DosScreen.row < rows ? DosScreen.row : rows - 1;
    unsigned column = DosScreen.column < columns ? DosScreen.column : columns - 1;
    if (moved || row != TheView.cursor_row || column != TheView.cursor_column) {
        put_cursor_position(row, column);
    }
}

void draw_cells_of_screen() {
    size_t start = BytesPut;
    make_room();
    if (!TheView.shown_valid) {
        begin_blank_terminal();
        TheView.shown_valid = true;
    }
    TheView.notice_shown = false;
    unsigned rows = visible_rows(), columns = visible_columns();
    plan_draws(rows, columns);
    for (unsigned row = 0; row < rows; ++row) {
        draw_row(row, Draws[row], columns);
    }
    make_room();
    if (DosScreen.bell) {
        put("\a");
        DosScreen.bell = false;
    }
    put_attribute(DefaultAttribute);
    put_cursor(BytesPut != start);
}

} // namespace

void set_view_terminal(int fd) {
    if (fd != TheView.fd) {
        TheView.fd = fd;
        TheView.shown_valid = false;
        TheView.size_known = false;
        TheView.size_asked = false;
    }
}

bool have_view_terminal() {
    return TheView.fd >= 0;
}

void draw_screen() {
    if (TheView.fd < 0) {
        return;
    }
    if (!TheView.size_known) {
        update_size();
    }
    if (notice_wanted()) {
        if (!TheView.notice_shown) {
            draw_notice();
        }
    } else if (DosScreen.changed || !TheView.shown_valid) {
        draw_cells_of_screen();
    }
    DosScreen.changed = false;
    send();
}

void redraw_screen() {
    TheView.shown_valid = false;
    TheView.notice_shown = false;
    draw_screen();
}

void note_terminal_resized() {
    Resized = 1;
    RedrawWanted = 1;
}

void note_redraw_wanted() {
    RedrawWanted = 1;
}

bool redraw_wanted() {
    return RedrawWanted != 0;
}

void serve_pending_redraw() {
    if (!RedrawWanted) {
        return;
    }
    RedrawWanted = 0;
    if (Resized) {
        Resized = 0;
        TheView.size_known = false;
    }
    if (TheView.fd >= 0) {
        redraw_screen();
    }
}

bool view_takes_key() {
    if (!TheView.notice_shown) {
        return false;
    }
    TheView.cut_accepted = true;
    redraw_screen();
    return true;
}

// A terminal that is not the program's now (it runs in the background) is
// left as the shell has it. A run cut short may have been cut inside a draw:
// what that draw had not sent yet is dropped, never half sent.
void leave_view(bool cut_short) {
    pid_t foreground = TheView.fd >= 0 ? tcgetpgrp(TheView.fd) : -1;
    if (TheView.fd < 0 || (foreground > 0 && foreground != getpgrp())) {
        return;
    }
    if (cut_short) {
        OutputSize = 0;
    }
    make_room();
    put("\x1b[0m");
    TheView.attribute = DefaultAttribute;
    if (cut_short) {
        put_cursor_position(visible_rows() - 1, 0);
        put("\r\n");
    }
    send();
}
