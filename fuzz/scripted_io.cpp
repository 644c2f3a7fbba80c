#include "fuzz/scripted_io.hpp"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern "C" ssize_t __real_read(int fd, void *buffer, size_t count);
extern "C" int __real_poll(pollfd *fds, nfds_t count, int timeout);

namespace scripted {

Run run;

namespace {

bool Running = false;
bool EndLasts = false;
int Failure = EIO;
const uint8_t *Steps = nullptr;
size_t StepCount = 0;
bool Ready = true;    // no EAGAIN since the last poll that found the input ready
bool Waited = false;  // a poll since the last read that found it not ready
unsigned Rereads = 0; // reads since then that found it not ready without a poll between

enum : unsigned { MostRereads = 2 };

// The next step, or -1 when they are used up.
int next_step() {
    if (run.steps_taken == StepCount) {
        return -1;
    }
    return Steps[run.steps_taken++];
}

ssize_t fail(int error) {
    errno = error;
    return -1;
}

ssize_t deliver(void *buffer, size_t count, size_t most) {
    size_t left = run.input.size() - run.delivered;
    size_t size = count < most ? count : most;
    size = size < left ? size : left;
    if (size == 0) {
        run.ended = true;
        return 0;
    }
    memcpy(buffer, run.input.data() + run.delivered, size);
    run.delivered += size;
    return static_cast<ssize_t>(size);
}

// A step's low three bits: bytes (up to 1 to 8 of them, from its next three
// bits), or EAGAIN, EINTR, the failure, the end.
void count_call() {
    if (++run.calls > run.call_limit) {
        abort(); // reads or polls without end
    }
}

ssize_t scripted_read(void *buffer, size_t count) {
    count_call();
    if (run.failed) {
        ++run.reads_after_failure;
        return fail(Failure);
    }
    if (run.ended && EndLasts) {
        return 0;
    }
    if (!Ready) {
        if (!Waited && ++Rereads > MostRereads) {
            abort(); // a wait for the input that does not wait
        }
        Waited = false;
        return fail(EAGAIN);
    }
    int step = next_step();
    if (step < 0) {
        return deliver(buffer, count, run.input.size());
    }
    switch (step & 7) {
    case 4:
        Ready = Waited = false;
        Rereads = 0;
        return fail(EAGAIN);
    case 5:
        return fail(EINTR);
    case 6:
        run.failed = true;
        return fail(Failure);
    case 7:
        run.ended = true;
        return 0;
    default:
        return deliver(buffer, count, 1 + (step >> 3 & 7));
    }
}

// A step's low two bits: 0 EINTR; with a timeout 1 the timeout; else ready.
int scripted_poll(pollfd *fds, nfds_t count, int timeout) {
    count_call();
    Waited = true;
    int step = next_step();
    if (step >= 0 && (step & 3) == 0) {
        errno = EINTR;
        return -1;
    }
    if (step >= 0 && (step & 3) == 1 && timeout >= 0) {
        run.gaps.push_back(run.delivered);
        return 0;
    }
    Ready = true;
    for (nfds_t i = 0; i < count; ++i) {
        fds[i].revents = static_cast<short>(fds[i].events & POLLIN);
    }
    return static_cast<int>(count);
}

} // namespace

void start(const uint8_t *steps, size_t step_count, std::string input, bool end_lasts,
           int failure) {
    run = Run{};
    Failure = failure;
    run.input = std::move(input);
    Steps = steps;
    StepCount = step_count;
    EndLasts = end_lasts;
    Ready = true;
    Waited = false;
    Rereads = 0;
    Running = true;
}

void stop() {
    Running = false;
}

void limit_calls(size_t extra) {
    run.call_limit = run.calls + 2 * (StepCount - run.steps_taken) + extra;
}

bool kept_to_limit(size_t calls_before, size_t steps_before, size_t extra) {
    return run.calls - calls_before <= 2 * (run.steps_taken - steps_before) + extra;
}

} // namespace scripted

extern "C" ssize_t __wrap_read(int fd, void *buffer, size_t count) {
    if (!scripted::Running) {
        return __real_read(fd, buffer, count);
    }
    return scripted::scripted_read(buffer, count);
}

extern "C" int __wrap_poll(pollfd *fds, nfds_t count, int timeout) {
    if (!scripted::Running) {
        return __real_poll(fds, count, timeout);
    }
    return scripted::scripted_poll(fds, count, timeout);
}
