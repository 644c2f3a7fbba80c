#include "view_harness.hpp"

#include <stdarg.h>
#include <stdio.h>
#include <sys/ioctl.h>

#include <string>

#include "model_terminal.hpp"
#include "platform/posix/base/descriptor.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/agreed_widths.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/size_notice.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

const int TerminalFd = 1000; // never open: only the wrapped ioctl answers for it

TerminalSize InjectedSize;
ModelTerminal Model;
// The same bytes on a terminal whose width table is older than leaf's.
ModelTerminal OlderWidths;
bool KeysFromTerminal;
bool CutAccepted; // a key at the notice asked for the screen cut, at this size

unsigned smaller(unsigned a, unsigned b) {
    return a < b ? a : b;
}

bool notice_due() {
    return KeysFromTerminal && !holds_screen(InjectedSize) && !CutAccepted;
}

// What the model must show in a cell of the cut screen: a wide character
// that the terminal's edge cuts shows as a blank.
ModelCell expected_cell(unsigned row, unsigned column, unsigned columns) {
    const Cell &cell = DosScreen.rows[row][column];
    uint8_t attribute = static_cast<uint8_t>(cell.attribute); // a field of 8 bits
    if (cell.part == CellPart::WideRight) {
        return {0, 0, attribute, true};
    }
    if (cell.part == CellPart::WideLeft && column + 1 >= columns) {
        return {' ', 0, attribute, false};
    }
    return {cell.character, cell.mark, attribute, false};
}

bool same(const ModelCell &a, const ModelCell &b) {
    return a.character == b.character && a.mark == b.mark && a.attribute == b.attribute &&
           a.right_half == b.right_half;
}

// Whether the cell holds half of a wide character that a terminal with an
// older width table counts one column wide: it may show otherwise there.
bool in_doubt(unsigned row, unsigned column, unsigned columns) {
    const Cell *cells = DosScreen.rows[row];
    unsigned left = cells[column].part == CellPart::WideRight && column > 0 ? column - 1 : column;
    return cells[left].part == CellPart::WideLeft && left + 1 < columns &&
           !wide_on_every_terminal(cells[left].character);
}

[[noreturn]] void cell_differs(ModelTerminal &model, unsigned row, unsigned column,
                               const ModelCell &expected) {
    const ModelCell &shown = model.at(row, column);
    fprintf(stderr,
            "terminal %ux%u shows U+%04X mark U+%04X attribute %02X%s where U+%04X mark U+%04X "
            "attribute %02X%s belongs%s\n",
            model.columns, model.rows, shown.character, shown.mark, shown.attribute,
            shown.right_half ? " (right half)" : "", expected.character, expected.mark,
            expected.attribute, expected.right_half ? " (right half)" : "",
            &model == &OlderWidths ? ", with an older width table" : "");
    model_failure("the terminal does not show the screen", row, column);
}

// Every cell of the model as the screen has it, cut to the terminal, but
// where the width is in doubt when in_doubt_too; and the cursor.
void check_screen(ModelTerminal &model, bool in_doubt_too) {
    unsigned rows = smaller(model.rows, ScreenRows),
             columns = smaller(model.columns, ScreenColumns);
    for (unsigned row = 0; row < model.rows; ++row) {
        for (unsigned column = 0; column < model.columns; ++column) {
            bool on_screen = row < rows && column < columns;
            if (on_screen && !in_doubt_too && in_doubt(row, column, columns)) {
                continue;
            }
            ModelCell expected = on_screen ? expected_cell(row, column, columns)
                                           : ModelTerminal::blank(DefaultAttribute);
            if (!same(model.at(row, column), expected)) {
                cell_differs(model, row, column, expected);
            }
        }
    }
    unsigned row = smaller(DosScreen.row, rows - 1),
             column = smaller(DosScreen.column, columns - 1);
    if (model.row != row || model.column != column) {
        fprintf(stderr, "cursor at row %u, column %u, not at row %u, column %u\n", model.row,
                model.column, row, column);
        model_failure("the cursor is not where the screen has it", model.row, model.column);
    }
}

// The notice from the top left, line by line, and nothing else: its start
// cannot have scrolled away.
void check_notice() {
    char notice[SizeNoticeMaxBytes];
    std::string text(notice, size_notice(InjectedSize, notice));
    std::string start = std::string("leaf").substr(0, Model.columns);
    if (Model.text(0).compare(0, start.size(), start) != 0) {
        model_failure("the notice's start is not on the terminal");
    }
    size_t line_start = 0;
    for (unsigned row = 0; row < Model.rows; ++row) {
        std::string line;
        if (line_start <= text.size()) {
            size_t end = text.find("\r\n", line_start);
            end = end == std::string::npos ? text.size() : end;
            line = text.substr(line_start, end - line_start);
            line_start = end + 2;
        }
        if (Model.text(row) != line) {
            model_failure("the terminal does not show the notice", row);
        }
    }
    if (line_start <= text.size()) {
        model_failure("the notice has more lines than the terminal");
    }
}

// The view looks for a row's text only before the row's blanks_from.
void check_blanks_from() {
    for (unsigned row = 0; row < ScreenRows; ++row) {
        for (unsigned column = DosScreen.blanks_from[row]; column < ScreenColumns; ++column) {
            const Cell &cell = DosScreen.rows[row][column];
            if (cell.character != ' ' || cell.mark != 0 || cell.attribute != DefaultAttribute ||
                cell.part != CellPart::Whole) {
                model_failure("a cell past blanks_from is no blank", row, column);
            }
        }
    }
}

// Each wide character of the screen is its two halves side by side: the view
// draws a left half as the whole character and skips a right half.
void check_wide_halves() {
    for (unsigned row = 0; row < ScreenRows; ++row) {
        const Cell *cells = DosScreen.rows[row];
        for (unsigned column = 0; column < ScreenColumns; ++column) {
            bool left_before = column > 0 && cells[column - 1].part == CellPart::WideLeft;
            bool right_after =
                column + 1 < ScreenColumns && cells[column + 1].part == CellPart::WideRight;
            if ((cells[column].part == CellPart::WideRight) != left_before ||
                (cells[column].part == CellPart::WideLeft) != right_after) {
                model_failure("half of a wide character stands alone", row, column);
            }
        }
    }
}

// A terminal that counts a character otherwise than leaf does shows it
// wrong, but nothing else: the view moves the cursor past such a character.
void check() {
    check_blanks_from();
    check_wide_halves();
    if (notice_due()) {
        check_notice();
    } else {
        check_screen(Model, true);
        check_screen(OlderWidths, false);
    }
}

unsigned take(const uint8_t *data, size_t size, size_t &at) {
    return at < size ? data[at++] : 0;
}

TerminalSize size_from(unsigned rows, unsigned columns) {
    return {1 + rows % 40, 1 + columns % 120};
}

void resize(TerminalSize size) {
    if (size.rows != InjectedSize.rows || size.columns != InjectedSize.columns) {
        CutAccepted = false;
    }
    InjectedSize = size;
    Model.resize(size.rows, size.columns);
    OlderWidths.resize(size.rows, size.columns);
    note_terminal_resized();
    serve_pending_redraw();
}

// What a terminal shows after the program was suspended: anything at all.
void scramble_terminal() {
    for (ModelTerminal *model : {&Model, &OlderWidths}) {
        for (ModelCell &cell : model->cells) {
            cell = {'#', 0, 0x4E, false};
        }
    }
    note_redraw_wanted();
    serve_pending_redraw();
}

void press_key() {
    bool due = notice_due();
    if (view_takes_key() != due) {
        model_failure(due ? "a key at the notice was not taken" : "a key was taken with no notice");
    }
    CutAccepted = CutAccepted || due;
}

// Characters of every kind a cell can hold: plain, high, wide, a mark, one
// that is never sent, and any other by its number.
uint32_t character_from(unsigned choice, unsigned low) {
    const uint32_t characters[] = {' ', 'A', 0xE9, 0x2550, 0x4E2D, 0x1F600, 0x0301, 0x0007};
    return choice < 8 ? characters[choice] : (choice << 8 | low) & 0xFFFF;
}

void put_as_bios(const uint8_t *data, size_t size, size_t &at) {
    unsigned row = take(data, size, at), column = take(data, size, at);
    unsigned choice = take(data, size, at), low = take(data, size, at);
    unsigned attribute = take(data, size, at);
    set_cursor(static_cast<uint8_t>(row % (ScreenRows + 1)),
               static_cast<uint8_t>(column % (ScreenColumns + 1)));
    put_character(character_from(choice % 64, low),
                  (attribute & 1) ? int(attribute) : KeepAttribute, (attribute & 2) != 0);
    DosScreen.changed = true;
    draw_screen();
}

void write_to_console(const uint8_t *data, size_t size, size_t &at, size_t length) {
    length = smaller(length, size - at);
    console_write(reinterpret_cast<const char *>(data + at), length);
    at += length;
    console_flush();
    draw_screen();
}

} // namespace

// What the view writes reaches the model terminal.
int write_all(int, const char *data, size_t size) {
    Model.feed(data, size);
    OlderWidths.feed(data, size);
    return 0;
}

bool keys_from_terminal() {
    return KeysFromTerminal;
}

extern "C" int __real_ioctl(int fd, unsigned long request, ...);

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    if (fd == TerminalFd && request == TIOCGWINSZ) {
        winsize window = {static_cast<unsigned short>(InjectedSize.rows),
                          static_cast<unsigned short>(InjectedSize.columns), 0, 0};
        *static_cast<winsize *>(argument) = window;
        return 0;
    }
    return __real_ioctl(fd, request, argument);
}

void run_view_steps(const uint8_t *data, size_t size, bool keys_from_terminal) {
    size_t at = 0;
    KeysFromTerminal = keys_from_terminal;
    CutAccepted = false;
    unsigned rows = take(data, size, at), columns = take(data, size, at);
    InjectedSize = size_from(rows, columns);
    Model = ModelTerminal{};
    Model.resize(InjectedSize.rows, InjectedSize.columns);
    OlderWidths = ModelTerminal{};
    OlderWidths.older_widths = true;
    OlderWidths.resize(InjectedSize.rows, InjectedSize.columns);
    reset_screen(TextMode);
    reset_console();
    set_view_terminal(TerminalFd);
    redraw_screen();
    check();
    while (at < size) {
        unsigned step = data[at++];
        switch (step & 7) {
        case 4:
            rows = take(data, size, at);
            columns = take(data, size, at);
            resize(size_from(rows, columns));
            break;
        case 5:
            scramble_terminal();
            break;
        case 6:
            press_key();
            break;
        case 7:
            put_as_bios(data, size, at);
            break;
        default:
            write_to_console(data, size, at, (step >> 3) + 1);
            break;
        }
        check();
    }
    set_view_terminal(-1);
}
