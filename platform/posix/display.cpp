// Display output (02h): bytes for whatever handle 1 refers to. Files and
// pipes get them unchanged, buffered; a terminal is the DOS console, whose
// screen the terminal view draws.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/console.hpp"
#include "platform/posix/layer.hpp"
#include "platform/posix/terminal_view.hpp"

namespace {

enum : size_t { OutputBufferSize = 8192 };

char Pending[OutputBufferSize];
size_t PendingSize = 0;
int PendingFd = -1;

void append(int fd, const char *bytes, size_t size) {
    if (fd != PendingFd || size > sizeof Pending - PendingSize) {
        flush_display_output();
        PendingFd = fd;
    }
    for (size_t i = 0; i < size; ++i) {
        Pending[PendingSize++] = bytes[i];
    }
}

void write_pending() {
    size_t size = PendingSize;
    PendingSize = 0;
    write_all(PendingFd, Pending, size);
}

} // namespace

void write_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EPIPE) {
            end_by_signal(SIGPIPE);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready = {fd, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

void flush_display_output() {
    write_pending();
    if (have_view_terminal()) {
        console_flush();
        draw_screen();
    }
}

void display_output(char byte) {
    serve_pending_break();
    OutputTarget target = output_target();
    if (target.discard) {
        return;
    }
    if (target.terminal) {
        set_view_terminal(target.fd);
        console_write(&byte, 1);
        return;
    }
    append(target.fd, &byte, 1);
}

void finish_console_output() {
    flush_display_output();
}
