// Signals: Ctrl-C and Ctrl-\ reach the interrupt 23h handler, run in the
// program's own context; Ctrl-Z suspends with the terminal as found; the
// signals that end a program end it with the terminal as found. A signal
// that was ignored when the program started stays ignored.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/layer.hpp"

namespace {

volatile sig_atomic_t BreakPending = 0;

// Written by the signal handler, so that a key wait that is about to start
// still wakes up for a Ctrl-C that came just before.
int Wakeup[2] = {-1, -1};

void install(int number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr); // no SA_RESTART: a key wait sees EINTR
}

void on_break(int) {
    int saved_errno = errno;
    BreakPending = 1;
    char byte = 0;
    if (write(Wakeup[1], &byte, 1) < 0) {
        // The pipe is full: a wake-up is already waiting.
    }
    errno = saved_errno;
}

// Stops with the terminal as found. Where the stop does not happen (the
// process group is orphaned), the wait simply goes on.
void on_stop(int) {
    int saved_errno = errno;
    restore_terminal_settings();
    install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // pending until unblocked: this handler blocks it
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    install(SIGTSTP, on_stop);
    enter_key_mode();
    errno = saved_errno;
}

void on_continue(int) {
    int saved_errno = errno;
    enter_key_mode();
    errno = saved_errno;
}

void on_end(int number) {
    end_by_signal(number);
}

bool ignored_at_start(int number) {
    struct sigaction current;
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

struct SignalUse {
    int number;
    void (*handler)(int);
};

const SignalUse SignalUses[] = {
    {SIGINT, on_break}, {SIGQUIT, on_break}, {SIGTSTP, on_stop}, {SIGCONT, on_continue},
    {SIGTERM, on_end},  {SIGHUP, on_end},    {SIGPIPE, on_end},  {SIGSEGV, on_end},
    {SIGBUS, on_end},   {SIGFPE, on_end},    {SIGILL, on_end},   {SIGABRT, on_end},
};

} // namespace

void install_signal_handlers() {
    if (pipe2(Wakeup, O_CLOEXEC | O_NONBLOCK) != 0) {
        Wakeup[0] = Wakeup[1] = -1;
    }
    for (const SignalUse &use : SignalUses) {
        if (!ignored_at_start(use.number)) {
            install(use.number, use.handler);
        }
    }
}

int break_wakeup_fd() {
    return Wakeup[0];
}

// The handler sets the flag before it writes the pipe, so a byte drained
// here has its flag set already; one written later wakes the next wait.
void clear_break_wakeup() {
    char bytes[64];
    while (Wakeup[0] >= 0 && read(Wakeup[0], bytes, sizeof bytes) > 0) {
    }
}

void serve_pending_break() {
    if (BreakPending) {
        BreakPending = 0;
        run_break_handler();
    }
}

void end_by_signal(int number) {
    restore_terminal_settings();
    install(number, SIG_DFL);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, number);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    raise(number);
    _exit(128 + number);
}
