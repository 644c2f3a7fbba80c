// The terminal behind standard input, the one place that changes its
// settings: for the whole run, so that no key typed ahead is ever echoed, and
// always back to what was found.
#include <errno.h>
#include <signal.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

termios Found;
volatile sig_atomic_t HaveTerminal = 0; // standard input is a terminal; Found holds its settings
volatile sig_atomic_t Changed = 0;      // the terminal may hold the key-mode settings
bool StoppedInBackground = true;        // stopped_in_background()

// How often a job kept from its terminal looks whether it has it now: a
// shell's fg gives a running job the terminal and sends it no signal.
const timespec LookInterval = {0, 200 * 1000 * 1000};

void apply(const termios *settings) {
    while (tcsetattr(STDIN_FILENO, TCSANOW, settings) != 0 && errno == EINTR) {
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

// Whether the system stops a process of a background job that reads its
// terminal or changes it: not when it ignores SIGTTIN or SIGTTOU or holds
// it back, as found at the start; the read then fails with EIO, and the
// change is made.
bool stopped_in_background() {
    sigset_t held;
    sigprocmask(SIG_BLOCK, nullptr, &held);
    static const int Signals[] = {SIGTTIN, SIGTTOU};
    for (int number : Signals) {
        struct sigaction action;
        sigaction(number, nullptr, &action);
        if (action.sa_handler == SIG_IGN || sigismember(&held, number)) {
            return false;
        }
    }
    return true;
}

} // namespace

void save_terminal_settings() {
    HaveTerminal = tcgetattr(STDIN_FILENO, &Found) == 0; // fails for anything but a terminal
    StoppedInBackground = stopped_in_background();
}

bool keys_from_terminal() {
    return HaveTerminal;
}

// A terminal that is not the program's controlling terminal (ENOTTY) has no
// foreground that could leave the program out: its keys are all the program's.
bool in_foreground() {
    if (!HaveTerminal) {
        return false;
    }
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == getpgrp() || (foreground < 0 && errno == ENOTTY);
}

bool kept_from_keys_terminal() {
    pid_t foreground = HaveTerminal ? tcgetpgrp(STDIN_FILENO) : -1;
    return foreground > 0 && foreground != getpgrp() && !StoppedInBackground;
}

// SIGCONT is held back from each look to the wait, so that a continue that
// comes in between still ends the wait at once. The terminal was the shell's
// meanwhile: key mode and the screen come back.
void wait_for_keys_terminal() {
    if (!kept_from_keys_terminal()) {
        return;
    }
    sigset_t continued, previous;
    sigemptyset(&continued);
    sigaddset(&continued, SIGCONT);
    sigprocmask(SIG_BLOCK, &continued, &previous);
    while (kept_from_keys_terminal()) {
        pselect(0, nullptr, nullptr, nullptr, &LookInterval, &previous);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (in_foreground()) {
        enter_key_mode();
        note_redraw_wanted();
    }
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
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    restore_terminal_settings();
}
