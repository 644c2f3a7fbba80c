// Drawing the DOS screen with the terminal's sequences: cursor position,
// colour, and the characters as UTF-8. Each row is compared with what the
// terminal shows, and only the changed stretch of it is sent. Everything a
// draw sends is built here, so nothing of a file reaches the terminal but
// the characters of the screen's cells.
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
    bool shown_valid = false;              // false: the terminal may show anything
    bool size_known = false;               // size is the terminal's now
    bool size_asked = false;               // size was ever asked
    TerminalSize size = {ScreenRows, ScreenColumns};
    bool notice_shown = false;
    bool cut_accepted = false; // a key at the notice asked for the screen cut to the terminal
    uint8_t attribute = DefaultAttribute;       // the terminal's colours now
    unsigned cursor_row = 0, cursor_column = 0; // where the terminal's cursor is
};

View TheView;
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

void put(const char *bytes, size_t size) {
    memcpy(Output + OutputSize, bytes, size);
    OutputSize += size;
    BytesPut += size;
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

void put_cursor_position(unsigned row, unsigned column) {
    TheView.cursor_row = row;
    TheView.cursor_column = column;
    put("\x1b[");
    put_number(row + 1);
    put(";");
    put_number(column + 1);
    put("H");
}

// Light grey on black is the terminal's own colours; every other attribute
// is given in full: foreground (bright as 90 to 97), background, blink.
void put_attribute(uint8_t attribute) {
    if (attribute == TheView.attribute) {
        return;
    }
    TheView.attribute = attribute;
    if (attribute == DefaultAttribute) {
        put("\x1b[0m");
        return;
    }
    put("\x1b[0;");
    put_number(((attribute & 0x08) != 0 ? 90u : 30u) + AnsiCardColours[attribute & 0x07]);
    put(";");
    put_number(40u + AnsiCardColours[attribute >> 4 & 0x07]);
    put((attribute & 0x80) != 0 ? ";5m" : "m");
}

void put_character(uint32_t character) {
    if (character < 0x80) {
        Output[OutputSize++] = static_cast<char>(character);
        ++BytesPut;
        return;
    }
    size_t size = encode_utf8(character, Output + OutputSize);
    OutputSize += size;
    BytesPut += size;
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

void begin_blank_terminal() {
    put("\x1b[0m\x1b[H\x1b[2J");
    TheView.attribute = DefaultAttribute;
    for (auto &row : TheView.shown) {
        for (Cell &cell : row) {
            cell = {' ', 0, DefaultAttribute, CellPart::Whole, 0};
        }
    }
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

// A character whose width the terminal may count otherwise (a wide one, or
// one with a mark) is followed by an explicit move, so that a mistake costs
// no more than its own cell.
void draw_unusual_cell(const Cell &cell, unsigned column, unsigned last, unsigned columns) {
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
    if (next <= last && next < columns) {
        put("\x1b[");
        put_number(next + 1);
        put("G");
    }
}

bool is_plain_cell(const Cell &cell) {
    return cell.character < 0x80 && cell.part == CellPart::Whole && cell.mark == 0;
}

// All of a cell but its character, as one word: a run of plain cells in one
// attribute is told by one comparison a cell.
uint64_t all_but_character(const Cell &cell) {
    uint64_t rest;
    memcpy(&rest, &cell.mark, sizeof rest);
    return rest;
}
static_assert(__builtin_offsetof(Cell, mark) + sizeof(uint64_t) == sizeof(Cell));

// Draws the run of plain cells in one attribute that begins at column and
// ends by last; returns the column after it. Most of a screen is such runs.
unsigned draw_plain_cells(const Cell *cells, unsigned column, unsigned last) {
    uint64_t rest = all_but_character({0, 0, cells[column].attribute, CellPart::Whole, 0});
    char *out = Output + OutputSize;
    const Cell *cell = cells + column, *end = cells + last + 1;
    for (; cell < end && cell->character < 0x80 && all_but_character(*cell) == rest; ++cell) {
        *out++ = static_cast<char>(cell->character);
    }
    size_t count = static_cast<size_t>(cell - (cells + column));
    OutputSize += count;
    BytesPut += count;
    return column + static_cast<unsigned>(count);
}

void draw_cells(unsigned row, unsigned first, unsigned last, unsigned columns) {
    make_room();
    const Cell *cells = DosScreen.rows[row];
    if (last >= columns) {
        last = columns - 1;
    }
    put_cursor_position(row, first);
    for (unsigned column = first; column <= last;) {
        const Cell &cell = cells[column];
        if (cell.part == CellPart::WideRight) {
            ++column;
            continue;
        }
        put_attribute(cell.attribute);
        if (is_plain_cell(cell)) {
            column = draw_plain_cells(cells, column, last);
        } else {
            if (cell.part == CellPart::Whole && cell.mark == 0) {
                put_character(cell.character);
            } else {
                draw_unusual_cell(cell, column, last, columns);
            }
            ++column;
        }
    }
    memcpy(&TheView.shown[row][first], &cells[first], (last - first + 1) * sizeof(Cell));
}

void draw_row(unsigned row, unsigned columns) {
    const Cell *now = DosScreen.rows[row];
    const Cell *shown = TheView.shown[row];
    if (memcmp(now, shown, columns * sizeof(Cell)) == 0) {
        return;
    }
    unsigned first = 0;
    while (first < columns && same(now[first], shown[first])) {
        ++first;
    }
    if (first == columns) {
        return;
    }
    unsigned last = columns - 1;
    while (same(now[last], shown[last])) {
        --last;
    }
    widen_to_whole_characters(now, shown, first, last);
    draw_cells(row, first, last, columns);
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
    for (unsigned row = 0; row < rows; ++row) {
        draw_row(row, columns);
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
