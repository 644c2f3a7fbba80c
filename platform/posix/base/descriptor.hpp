// Writing to a descriptor, for every part of the layer that writes.
#pragma once

#include <stddef.h>

// Writes all of data: a short write goes on with the rest, EINTR is tried
// again and EAGAIN waits until the descriptor takes more. Returns 0, or the
// error that stopped it (EIO for a write that took nothing); what the error
// ends is the caller's to decide. (Into a closed pipe the write raises
// SIGPIPE first, which ends the program unless the signal is ignored.)
int write_all(int fd, const char *data, size_t size);
