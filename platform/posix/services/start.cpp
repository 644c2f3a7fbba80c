#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/services/standard_input.hpp"
#include "platform/posix/services/start.hpp"
#include "platform/posix/services/vectors.hpp"
#include "platform/posix/terminal/terminal.hpp"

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

// The terminal is taken last: a signal may then draw the screen or serve a
// break at once.
void start_posix_layer() {
    open_closed_standard_descriptors();
    move_text_off_standard_input();
    start_handles();
    start_interrupts();
    show_output_at_break(show_display_output);
    set_break_check(0);
    reset_screen(TextMode);
    reset_console();
    start_terminal(StandardOutputTarget.terminal, {serve_pending_break, end_by_output_error});
}
