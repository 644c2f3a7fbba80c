// Console input without echo (08h): exactly one byte of standard input, so
// that whatever follows stays there for the next reader. Ctrl-C and Ctrl-\ (a
// break) during the wait run the interrupt 23h handler; when it returns, the
// wait goes on. The end of the input, or an error, ends the wait at once.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/layer.hpp"

namespace {

enum class KeyRead { Key, Again, End };

KeyRead read_one_byte(char *key) {
    ssize_t got = read(StandardInput, key, 1);
    if (got == 1) {
        return KeyRead::Key;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN) ? KeyRead::Again : KeyRead::End;
}

// Waits until a byte can be read, a break came or a signal interrupted;
// false on an error of the wait itself.
bool wait_for_input(bool *input) {
    pollfd waits[2] = {{StandardInput, POLLIN, 0}, {break_wakeup_fd(), POLLIN, 0}};
    int ready = poll(waits, 2, -1);
    if (ready > 0 && waits[1].revents != 0) {
        clear_break_wakeup();
    }
    *input = ready > 0 && waits[0].revents != 0;
    return ready >= 0 || errno == EINTR;
}

} // namespace

char read_key_without_echo() {
    flush_display_output();
    char key = 0;
    KeyRead result = KeyRead::Again;
    while (result == KeyRead::Again) {
        serve_pending_break();
        flush_display_output();
        bool input = false;
        if (!wait_for_input(&input)) {
            result = KeyRead::End;
        } else if (input) {
            result = read_one_byte(&key);
        }
    }
    return result == KeyRead::Key ? key : 0;
}
