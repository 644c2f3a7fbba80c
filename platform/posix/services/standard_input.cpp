// Standard input as the text. Its descriptor moves to a number above the
// standard ones, and descriptor 0 becomes the keys' terminal, so that the key
// wait and the terminal's settings work on it as on any terminal of keys.
// Where no terminal can be opened (no controlling terminal: cron, CI) it is
// the null device, so that every pause reads the end of the input.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/services/standard_input.hpp"

namespace {

bool TextFromInput = false;
int TextDescriptor = -1;

int open_keys() {
    int keys = open("/dev/tty", O_RDWR);
    return keys >= 0 ? keys : open("/dev/null", O_RDONLY);
}

} // namespace

bool standard_input_is_terminal() {
    return isatty(STDIN_FILENO) != 0;
}

void choose_standard_input_as_text() {
    TextFromInput = true;
}

// Descriptor 0 is open here: a closed one was opened on the null device.
void move_text_off_standard_input() {
    if (!TextFromInput) {
        return;
    }
    TextDescriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    int keys = open_keys();
    if (keys > STDIN_FILENO) {
        dup2(keys, STDIN_FILENO);
        close(keys);
    }
}

int open_standard_input_text() {
    if (TextDescriptor < 0) {
        errno = EBADF;
        return -1;
    }
    return fcntl(TextDescriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
}
