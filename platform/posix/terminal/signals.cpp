// Signals: Ctrl-C and Ctrl-\ are breaks, which the services serve by running
// the interrupt 23h handler in the program's own context; Ctrl-Z suspends
// with the terminal as found, and the screen is drawn again when the program
// goes on; a resized terminal gets the screen drawn again; every signal whose
// default action ends a process ends it with the terminal as found. A signal
// that was ignored when the program started stays ignored.
//
// While the program waits for a key it does nothing but wait, so a handler
// can do the work itself (a break through the services' function): nothing
// it touches is in use. At any other time it leaves the work to the program,
// which does it before its next wait.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/base/portability.hpp"
#include "platform/posix/terminal/hooks.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/signals.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

volatile sig_atomic_t BreakPending = 0;
volatile sig_atomic_t KeyWaiting = 0;

// Every handler runs with all the signals handled here held back, so that
// none runs inside another.
sigset_t HandledSignals;

void on_break(int) {
    int saved_errno = errno;
    BreakPending = 1;
    if (KeyWaiting) {
        Hooks.serve_break();
    }
    errno = saved_errno;
}

void on_resize(int) {
    int saved_errno = errno;
    note_terminal_resized();
    if (KeyWaiting) {
        serve_pending_redraw();
    }
    errno = saved_errno;
}

void install(int number, void (*handler)(int));

// Stops with the terminal as found. Where the stop does not happen (the
// process group is orphaned), the wait simply goes on. A program continued
// in the background leaves the terminal alone (changing it there would stop
// it again): it takes the terminal back when it is in the foreground again.
void on_stop(int) {
    int saved_errno = errno;
    restore_terminal_settings();
    install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP); // pending until unblocked: this handler holds it back
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    install(SIGTSTP, on_stop);
    if (in_foreground()) {
        enter_key_mode();
    }
    errno = saved_errno;
}

// The terminal is the program's again only when it is in the foreground;
// in the background it waits until it is brought back.
void on_continue(int) {
    int saved_errno = errno;
    if (in_foreground()) {
        enter_key_mode();
        note_redraw_wanted();
        if (KeyWaiting) {
            serve_pending_redraw();
        }
    }
    errno = saved_errno;
}

void on_end(int number) {
    end_by_signal(number);
}

void install(int number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = HandledSignals;
    sigaction(number, &action, nullptr); // no SA_RESTART: a key wait sees EINTR
}

// Installs handler unless the signal was ignored at start.
void take_over(int number, void (*handler)(int)) {
    struct sigaction action = {}, previous;
    action.sa_handler = handler;
    action.sa_mask = HandledSignals;
    if (sigaction(number, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
        sigaction(number, &previous, nullptr);
    }
}

struct SignalUse {
    int number;
    void (*handler)(int);
};

// Ctrl-C and Ctrl-\ are breaks wherever the program runs.
const SignalUse BreakUses[] = {{SIGINT, on_break}, {SIGQUIT, on_break}};

// With a terminal to restore or draw on: the job control and window
// signals, and every signal whose default action ends the process, beside
// the real-time signals, which end it too. Without one, those signals keep
// their default actions, which end the process just as well.
const SignalUse TerminalUses[] = {
    {SIGTSTP, on_stop},         {SIGCONT, on_continue}, {SIGWINCH, on_resize},
    {SIGHUP, on_end},           {SIGTERM, on_end},      {SIGPIPE, on_end},
    {SIGALRM, on_end},          {SIGUSR1, on_end},      {SIGUSR2, on_end},
    {SIGXCPU, on_end},          {SIGXFSZ, on_end},      {SIGPROF, on_end},
    {SIGVTALRM, on_end},        {SIGIO, on_end},        {PowerFailureSignal, on_end},
    {StackFaultSignal, on_end}, {SIGSYS, on_end},       {SIGTRAP, on_end},
    {SIGSEGV, on_end},          {SIGBUS, on_end},       {SIGFPE, on_end},
    {SIGILL, on_end},           {SIGABRT, on_end},
};

} // namespace

void install_signal_handlers(bool output_at_terminal) {
    sigemptyset(&HandledSignals);
    for (const SignalUse &use : BreakUses) {
        sigaddset(&HandledSignals, use.number);
    }
    for (const SignalUse &use : TerminalUses) {
        sigaddset(&HandledSignals, use.number);
    }
    for (int number = first_realtime_signal(); number <= last_realtime_signal(); ++number) {
        sigaddset(&HandledSignals, number);
    }
    for (const SignalUse &use : BreakUses) {
        take_over(use.number, use.handler);
    }
    if (!keys_from_terminal() && !output_at_terminal) {
        return;
    }
    for (const SignalUse &use : TerminalUses) {
        take_over(use.number, use.handler);
    }
    for (int number = first_realtime_signal(); number <= last_realtime_signal(); ++number) {
        take_over(number, on_end);
    }
}

bool begin_key_wait() {
    KeyWaiting = 1;
    if (BreakPending || redraw_wanted()) {
        KeyWaiting = 0;
        return false;
    }
    return true;
}

void end_key_wait() {
    KeyWaiting = 0;
}

// Asked for every byte of output: the usual answer is a load and a test.
bool take_pending_break() {
    if (!BreakPending) {
        return false;
    }
    BreakPending = 0;
    return true;
}

// A write that fails while the terminal is put back is no reason to end
// otherwise: a hang-up makes every write to the terminal fail, and the run
// still ends by the signal, as its default action ends it.
void end_by_signal(int number) {
    Hooks.write_failed = [](int) {};
    leave_terminal(true);
    install(number, SIG_DFL);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, number);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    raise(number);
    _exit(128 + number);
}
