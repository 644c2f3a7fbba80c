// What only some POSIX systems have, each with what stands for it where it
// is missing, so that the code that uses it reads the same everywhere.
#pragma once

#include <signal.h>

// Signals whose default action ends a process, of Linux: a power failure, a
// fault of the coprocessor's stack. Elsewhere 0, which a table of signals
// may hold: sigaddset and sigaction refuse it and change nothing.
#ifdef SIGPWR
enum : int { PowerFailureSignal = SIGPWR };
#else
enum : int { PowerFailureSignal = 0 };
#endif
#ifdef SIGSTKFLT
enum : int { StackFaultSignal = SIGSTKFLT };
#else
enum : int { StackFaultSignal = 0 };
#endif

// The real-time signals that the C library leaves to programs (glibc keeps
// the first few for itself); where there are none, an empty range.
inline int first_realtime_signal() {
#ifdef SIGRTMIN
    return SIGRTMIN;
#else
    return 1;
#endif
}

inline int last_realtime_signal() {
#ifdef SIGRTMAX
    return SIGRTMAX;
#else
    return 0;
#endif
}
