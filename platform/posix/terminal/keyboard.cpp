// Keys from standard input. Keys from a file or a pipe are bytes, one per
// call, so that whatever follows stays there for the next reader. Keys from
// a terminal are what DOS gives for them (key_decoder.hpp). A break (Ctrl-C
// or Ctrl-\) during the wait is served by the services' function; when it
// returns, the wait goes on. The end of the input, or an error, ends the
// wait at once. A job kept from its terminal (settings.hpp) waits until it
// is not.
#include <errno.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/terminal/hooks.hpp"
#include "platform/posix/terminal/key_decoder.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/signals.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

// How long the rest of a key's sequence may take after its ESC: a lone ESC
// is the Esc key.
enum : int { SequenceWaitMilliseconds = 100 };
enum : size_t { InputSize = 64 };

static_assert(size_t{InputSize} >= size_t{KeyBytesHeld}, "a wait for more bytes with Input full");

// Bytes read from the terminal and not yet made a key, and where the
// decoder left off.
unsigned char Input[InputSize];
size_t InputStart = 0, InputEnd = 0;
KeyDecoder Decoder = KeyDecoder::BetweenKeys;

enum class Read : uint8_t { Bytes, Again, End };

// One read of standard input, which waits until something comes: where
// standard input does not block (O_NONBLOCK, set by whoever started the
// program), in poll. A signal's handler runs the break or redraw meanwhile
// (begin_key_wait). A read that failed because the job was kept from its
// terminal (kept_from_keys_terminal) is tried again after the wait for it.
Read read_input(void *buffer, size_t size, ssize_t *got) {
    if (!begin_key_wait()) {
        return Read::Again;
    }
    *got = read(STDIN_FILENO, buffer, size);
    int error = errno;
    if (*got < 0 && error == EAGAIN) {
        pollfd ready = {STDIN_FILENO, POLLIN, 0};
        poll(&ready, 1, -1);
    }
    end_key_wait();
    if (*got > 0) {
        return Read::Bytes;
    }
    bool again = error == EINTR || error == EAGAIN || (error == EIO && kept_from_keys_terminal());
    return *got < 0 && again ? Read::Again : Read::End;
}

char read_byte_key() {
    for (;;) {
        Hooks.serve_break();
        char key;
        ssize_t got;
        switch (read_input(&key, 1, &got)) {
        case Read::Bytes:
            return key;
        case Read::Again:
            continue;
        case Read::End:
            return 0;
        }
    }
}

// What came while no key was awaited is done before the wait; a job kept
// from its terminal waits first, as it may neither read it nor draw.
void serve_pending_signals() {
    wait_for_keys_terminal();
    Hooks.serve_break();
    serve_pending_redraw();
}

int milliseconds_since(const timespec &start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 +
                            (now.tv_nsec - start.tv_nsec) / 1000000);
}

// Whether more bytes come within the wait, to be read then. A signal that
// interrupts the wait (a resize, a break) is no answer: the wait goes on for
// the rest of its time.
bool more_bytes_come() {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        do {
            serve_pending_signals();
        } while (!begin_key_wait());
        int left = SequenceWaitMilliseconds - milliseconds_since(start);
        pollfd ready = {STDIN_FILENO, POLLIN, 0};
        int answer = left > 0 ? poll(&ready, 1, left) : 0;
        int error = errno;
        end_key_wait();
        if (answer >= 0 || error != EINTR) {
            return answer > 0;
        }
    }
}

Read fill_input() {
    if (InputStart > 0) {
        size_t kept = InputEnd - InputStart;
        for (size_t i = 0; i < kept; ++i) {
            Input[i] = Input[InputStart + i];
        }
        InputStart = 0;
        InputEnd = kept;
    }
    ssize_t got = 0;
    Read result = read_input(Input + InputEnd, InputSize - InputEnd, &got);
    if (result == Read::Bytes) {
        InputEnd += static_cast<size_t>(got);
    }
    return result;
}

// The next key in Input into key; false when Input holds none yet. Bytes
// that are no key are dropped on the way. A key that may go on waits for the
// rest a short while.
bool take_key(bool input_ended, DosKey *key) {
    while (InputStart < InputEnd) {
        size_t used = 0, size = InputEnd - InputStart;
        const unsigned char *bytes = Input + InputStart;
        KeyDecoding decoding = decode_key(Decoder, bytes, size, !input_ended, key, &used);
        if (decoding == KeyDecoding::NeedMore) {
            if (more_bytes_come()) {
                return false;
            }
            decoding = decode_key(Decoder, bytes, size, false, key, &used);
        }
        InputStart += used;
        if (decoding == KeyDecoding::Key) {
            return true;
        }
    }
    return false;
}

// The next key from the terminal; one pressed at the size notice is the
// view's. At the end of the input, an empty key.
DosKey read_terminal_key() {
    bool ended = false;
    DosKey key;
    for (;;) {
        serve_pending_signals();
        if (take_key(ended, &key)) {
            if (!view_takes_key()) {
                return key;
            }
        } else if (ended) {
            return {{0, 0}, 1};
        } else if (fill_input() == Read::End) {
            ended = true;
        }
    }
}

} // namespace

DosKey read_key() {
    if (!keys_from_terminal()) {
        return {{static_cast<unsigned char>(read_byte_key()), 0}, 1};
    }
    return read_terminal_key();
}
