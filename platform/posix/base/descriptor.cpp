/*
 * Repeats write until the buffer is used up or an error occurs that neither waiting nor retrying
 * gets past.
 */
#include "platform/posix/base/descriptor.hpp"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

int write_all(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready = {fd, POLLOUT, 0};
            // The result of poll is not needed: the next write reports whatever happened.
            poll(&ready, 1, -1);
        } else if (written == 0 || errno != EINTR) {
            return written == 0 ? EIO : errno;
        }
    }
    return 0;
}
