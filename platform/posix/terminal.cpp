// The terminal behind standard input, the one place that changes its
// settings: for the whole run, so that no key typed ahead is ever echoed, and
// always back to what was found.
#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/layer.hpp"
#include "platform/posix/terminal_view.hpp"

namespace {

termios Found;
volatile sig_atomic_t HaveTerminal = 0; // standard input is a terminal; Found holds its settings
volatile sig_atomic_t Changed = 0;      // the terminal may hold the key-mode settings

void apply(const termios *settings) {
    while (tcsetattr(StandardInput, TCSANOW, settings) != 0 && errno == EINTR) {
    }
}

// One byte at a time, not echoed, and as the key sent it: Enter as CR,
// Ctrl-S and Ctrl-Q as keys rather than flow control. Ctrl-C, Ctrl-\ and
// Ctrl-Z still come as signals.
termios key_mode() {
    termios keys = Found;
    keys.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    keys.c_lflag |= ISIG;
    keys.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    return keys;
}

// A process in the background that changes the terminal is stopped (SIGTTOU);
// one that puts it back must not be, so that it can end.
void apply_as_found() {
    sigset_t ttou, previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    apply(&Found);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace

void save_terminal_settings() {
    HaveTerminal = tcgetattr(StandardInput, &Found) == 0; // fails for anything but a terminal
}

bool keys_from_terminal() {
    return HaveTerminal;
}

bool in_foreground() {
    return HaveTerminal && tcgetpgrp(StandardInput) == getpgrp();
}

// Changed is set first, so that a signal arriving in between still restores.
void enter_key_mode() {
    if (HaveTerminal) {
        termios keys = key_mode();
        Changed = 1;
        apply(&keys);
    }
}

void restore_terminal_settings() {
    if (Changed) {
        apply_as_found();
        Changed = 0;
    }
}

// In the foreground the screen's colours are reset and what was typed and
// not read is thrown away, so that none of it reaches the shell; in the
// background the terminal is the shell's, and only the settings go back.
void leave_terminal(bool cut_short) {
    leave_view(cut_short);
    if (in_foreground()) {
        tcflush(StandardInput, TCIFLUSH);
    }
    restore_terminal_settings();
}
