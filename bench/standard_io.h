// Standard output and standard input as the benchmark's C programs use them:
// a write goes on until all of it is written, a key is one byte read, and a
// signal that interrupts either only makes it try again.
#pragma once

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

static void write_all(const char *data, size_t size) {
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, data, size);
        if (written > 0) {
            data += written;
            size -= (size_t)written;
        } else if (written == 0 || errno != EINTR) {
            return;
        }
    }
}

static void read_key(void) {
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
}
