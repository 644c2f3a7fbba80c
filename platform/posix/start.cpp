#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/console.hpp"
#include "platform/posix/layer.hpp"
#include "platform/posix/screen.hpp"

namespace {

// A standard descriptor that is closed is opened on the null device before
// the layer opens anything that could take its number: a closed standard
// input then reads as its end, a closed standard output discards. (open gives
// the lowest free number, and the ones below are open by then.)
void open_closed_standard_descriptors() {
    for (int fd = StandardInput; fd <= StandardError; ++fd) {
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            open("/dev/null", fd == StandardInput ? O_RDONLY : O_WRONLY);
        }
    }
}

} // namespace

// The terminal settings are read before any signal handler could restore them;
// key mode waits until the program may change them.
void start_posix_layer() {
    open_closed_standard_descriptors();
    save_terminal_settings();
    start_handles();
    start_interrupts();
    reset_screen(TextMode);
    reset_console();
    install_signal_handlers();
    wait_for_keys_terminal();
    enter_key_mode();
}
