#include "platform/posix/terminal/view_output.hpp"

#include "platform/posix/base/descriptor.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/colour_change.hpp"
#include "platform/posix/terminal/hooks.hpp"

constinit TerminalState TheTerminal = {-1, DefaultAttribute, 0, 0};
char Output[ViewOutputSize];
size_t OutputSize = 0;
size_t BytesPut = 0;

void send_output() {
    if (OutputSize > 0) {
        if (int error = write_all(TheTerminal.fd, Output, OutputSize)) {
            Hooks.write_failed(error);
        }
    }
    OutputSize = 0;
}

void put_cursor_position(unsigned row, unsigned column) {
    TheTerminal.cursor_row = row;
    TheTerminal.cursor_column = column;
    put_text("\x1b[");
    put_number(row + 1);
    if (column > 0) {
        put_text(";");
        put_number(column + 1);
    }
    put_text("H");
}

__attribute__((noinline)) void change_colours(uint8_t attribute) {
    char *out = output_end();
    put_until(out + colour_change(TheTerminal.attribute, attribute, out));
    TheTerminal.attribute = attribute;
}
