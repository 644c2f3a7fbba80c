// The terminal behind standard input, the one place that changes its
// settings: for the whole run, so that no key typed ahead is ever echoed, and
// always back to what was found.
#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/layer.hpp"

namespace {

termios Found;
volatile sig_atomic_t HaveTerminal = 0; // standard input is a terminal; Found holds its settings
volatile sig_atomic_t Changed = 0;      // the terminal may hold the key-mode settings

void apply(const termios *settings) {
    while (tcsetattr(StandardInput, TCSANOW, settings) != 0 && errno == EINTR) {
    }
}

// One byte at a time, not echoed; Ctrl-C and Ctrl-\ still come as signals.
termios key_mode() {
    termios keys = Found;
    keys.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    keys.c_lflag |= ISIG;
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    return keys;
}

} // namespace

void save_terminal_settings() {
    HaveTerminal = isatty(StandardInput) && tcgetattr(StandardInput, &Found) == 0;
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
        apply(&Found);
        Changed = 0;
    }
}
