// Display output (02h): bytes for whatever handle 1 refers to, buffered. On a
// terminal the layer is the DOS console, so every byte passes the console
// filter; files and pipes get the bytes unchanged.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/console_filter.hpp"
#include "platform/posix/layer.hpp"

namespace {

enum : size_t { OutputBufferSize = 8192 };

char Pending[OutputBufferSize];
size_t PendingSize = 0;
int PendingFd = -1;

// The terminal that the console filter last fed, for its pending bytes at the end.
int ConsoleFd = -1;

void append(int fd, const char *bytes, size_t size) {
    if (fd != PendingFd || size > sizeof Pending - PendingSize) {
        flush_display_output();
        PendingFd = fd;
    }
    for (size_t i = 0; i < size; ++i) {
        Pending[PendingSize++] = bytes[i];
    }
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
            end_by_output_error(written == 0 ? EIO : errno);
        }
    }
}

void flush_display_output() {
    size_t size = PendingSize;
    PendingSize = 0;
    write_all(PendingFd, Pending, size);
}

void display_output(char byte) {
    serve_pending_break();
    OutputTarget target = output_target();
    if (target.discard) {
        return;
    }
    if (!target.terminal) {
        append(target.fd, &byte, 1);
        return;
    }
    char filtered[ConsoleFilterMaxOutput];
    append(target.fd, filtered, filter_console_byte(static_cast<unsigned char>(byte), filtered));
    ConsoleFd = target.fd;
}

void finish_console_output() {
    flush_display_output();
    if (ConsoleFd >= 0) {
        char rest[ConsoleFilterMaxOutput];
        write_all(ConsoleFd, rest, flush_console_filter(rest));
    }
}
