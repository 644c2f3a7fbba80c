// BIOS video (int 10h) on the DOS screen: the BIOS writes into video memory,
// which the terminal view shows. The screen is shown on handle 1 when it is a
// terminal, else on the process's own terminal (/dev/tty), else nowhere: the
// BIOS writes on the screen wherever standard output is sent.
#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

// What was written to the console before comes first.
void begin_bios_call() {
    carry_out_display_output();
    static int own_terminal = -2;
    const OutputTarget &target = StandardOutputTarget;
    if (!target.discard && target.terminal) {
        set_view_terminal(target.fd);
    } else if (!have_view_terminal()) {
        if (own_terminal == -2) {
            own_terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        }
        set_view_terminal(own_terminal);
    }
    DosScreen.changed = true;
}

} // namespace

uint8_t get_video_mode() {
    return DosScreen.video_mode;
}

void set_video_mode(uint8_t mode) {
    begin_bios_call();
    reset_screen(mode);
}

void set_cursor_position(uint8_t row, uint8_t column) {
    begin_bios_call();
    set_cursor(row, column);
}

void write_character_with_attribute(char byte, uint8_t attribute) {
    begin_bios_call();
    write_cell(cp437_character(static_cast<unsigned char>(byte)), attribute);
}

// The teletype acts on the controls of the screen; in a text mode any other
// character takes the attribute its cell already has. The BIOS always goes on
// to the next line after the last column.
void write_teletype(char byte, uint8_t) {
    begin_bios_call();
    DosScreen.scroll_attribute = DefaultAttribute;
    unsigned char code = static_cast<unsigned char>(byte);
    if (!carry_out_control(code)) {
        put_character(cp437_character(code), KeepAttribute, true);
    }
}
