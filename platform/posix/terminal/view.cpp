// Drawing the DOS screen with the terminal's sequences: cursor position,
// column, colours, erases, and the characters as UTF-8. Each row is compared
// with what the terminal shows, and only the changed stretch of it is sent,
// the blanks that end it erased where that is shorter (row_diff.hpp); colours
// are sent as what changes. Everything a draw sends is built in the view's
// output (view_output.hpp), so nothing of a file reaches the terminal but the
// characters of the screen's cells (cell_drawing.hpp).
//
// Here: the view's state, the terminal's size and the notice, and the draws
// and redraws as the rest of the room asks for them.
#include "platform/posix/terminal/view.hpp"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/row_diff.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/size_notice.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view_output.hpp"

namespace {

struct View {
    bool shown_valid = false; // false: the terminal may show anything
    bool size_known = false;  // size is the terminal's now
    bool size_asked = false;  // size was ever asked
    TerminalSize size = {ScreenRows, ScreenColumns};
    bool notice_shown = false;
    bool cut_accepted = false; // a key at the notice asked for the screen cut to the terminal
};

constinit View TheView;
volatile sig_atomic_t Resized = 0;
volatile sig_atomic_t RedrawWanted = 0;

TerminalSize query_size() {
    winsize window;
    if (ioctl(TheTerminal.fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 ||
        window.ws_col == 0) {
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

static_assert(SizeNoticeMaxBytes + 64 <= PartRoom);

void draw_notice() {
    make_room();
    begin_blank_terminal();
    char notice[SizeNoticeMaxBytes];
    put_bytes(notice, size_notice(TheView.size, notice));
    TheView.notice_shown = true;
    TheView.shown_valid = false;
}

// The terminal's cursor where the screen's is, as near as the terminal allows.
void put_cursor(bool moved) {
    unsigned rows = visible_rows(), columns = visible_columns();
    unsigned row = DosScreen.row < rows ? DosScreen.row : rows - 1;
    unsigned column = DosScreen.column < columns ? DosScreen.column : columns - 1;
    if (moved || row != TheTerminal.cursor_row || column != TheTerminal.cursor_column) {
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
    draw_rows(visible_rows(), visible_columns());
    make_room();
    if (DosScreen.bell) {
        put_text("\a");
        DosScreen.bell = false;
    }
    put_attribute(DefaultAttribute);
    put_cursor(BytesPut != start);
}

} // namespace

void set_view_terminal(int fd) {
    if (fd != TheTerminal.fd) {
        TheTerminal.fd = fd;
        TheView.shown_valid = false;
        TheView.size_known = false;
        TheView.size_asked = false;
    }
}

bool have_view_terminal() {
    return TheTerminal.fd >= 0;
}

void draw_screen() {
    if (TheTerminal.fd < 0) {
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
    send_output();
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
    if (TheTerminal.fd >= 0) {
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
    pid_t foreground = TheTerminal.fd >= 0 ? tcgetpgrp(TheTerminal.fd) : -1;
    if (TheTerminal.fd < 0 || (foreground > 0 && foreground != getpgrp())) {
        return;
    }
    if (cut_short) {
        OutputSize = 0;
    }
    make_room();
    put_text("\x1b[0m");
    TheTerminal.attribute = DefaultAttribute;
    if (cut_short) {
        put_cursor_position(visible_rows() - 1, 0);
        put_text("\r\n");
    }
    send_output();
}
