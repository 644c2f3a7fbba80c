// BIOS video (int 10h) rendered on the terminal with ANSI sequences: an 80 by
// 25 text screen whose cursor the layer keeps itself. Output goes to handle 1
// when it is a terminal, else to /dev/tty, else nowhere: the BIOS writes on
// the screen wherever standard output is sent. Every byte the BIOS shows as a
// glyph is written as its code page 437 character.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/posix/cp437.hpp"
#include "platform/posix/layer.hpp"

namespace {

enum : uint8_t { Columns = 80, Rows = 25, DefaultAttribute = 7, TextMode = 3 };
enum : char { Bell = 7, Backspace = 8, LineFeed = 10, CarriageReturn = 13 };

// ANSI colour numbers of the CGA colours 0 to 7.
const uint8_t AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Screen {
    uint8_t mode;
    uint8_t row, column;
    uint8_t attribute[Rows][Columns]; // what teletype output writes a cell in
};

constexpr Screen blank_screen(uint8_t mode) {
    Screen screen = {mode, 0, 0, {}};
    for (auto &row : screen.attribute) {
        for (uint8_t &cell : row) {
            cell = DefaultAttribute;
        }
    }
    return screen;
}

constinit Screen Video = blank_screen(TextMode);

int video_fd() {
    static int terminal = -2;
    OutputTarget target = output_target();
    if (!target.discard && target.terminal) {
        return target.fd;
    }
    if (terminal == -2) {
        terminal = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    return terminal;
}

// What display output has buffered goes first, so that both keep their order.
void emit(const char *bytes, size_t size) {
    int fd = video_fd();
    if (fd >= 0) {
        flush_display_output();
        write_all(fd, bytes, size);
    }
}

void emit_text(const char *text) {
    size_t size = 0;
    while (text[size] != 0) {
        ++size;
    }
    emit(text, size);
}

void emit_cursor() {
    char move[16];
    int size = snprintf(move, sizeof move, "\x1b[%u;%uH", Video.row + 1u, Video.column + 1u);
    emit(move, static_cast<size_t>(size));
}

bool cursor_on_screen() {
    return Video.row < Rows && Video.column < Columns;
}

// The glyph in the attribute's colours, then the colours reset.
void emit_glyph(char byte, uint8_t attribute) {
    char out[size_t{AttributeSequenceSize} + size_t{Cp437MaxBytes} + 3];
    size_t size = attribute_sequence(attribute, out);
    size += encode_cp437(static_cast<unsigned char>(byte), out + size);
    out[size++] = '\x1b';
    out[size++] = '[';
    out[size++] = 'm';
    emit(out, size);
}

uint8_t cell_attribute() {
    return cursor_on_screen() ? Video.attribute[Video.row][Video.column]
                              : uint8_t{DefaultAttribute};
}

void scroll_up() {
    for (uint8_t row = 1; row < Rows; ++row) {
        for (uint8_t column = 0; column < Columns; ++column) {
            Video.attribute[row - 1][column] = Video.attribute[row][column];
        }
    }
    for (uint8_t &cell : Video.attribute[Rows - 1]) {
        cell = DefaultAttribute;
    }
    emit_text("\x1b[S");
}

void line_feed() {
    if (Video.row + 1 >= Rows) {
        Video.row = Rows - 1;
        scroll_up();
    } else {
        ++Video.row;
    }
}

void advance() {
    if (++Video.column >= Columns) {
        Video.column = 0;
        line_feed();
    }
}

} // namespace

size_t attribute_sequence(uint8_t attribute, char *out) {
    unsigned foreground = ((attribute & 0x08) != 0 ? 90u : 30u) + AnsiColour[attribute & 0x07];
    unsigned background = 40u + AnsiColour[attribute >> 4 & 0x07];
    const char *blink = (attribute & 0x80) != 0 ? ";5" : "";
    int size =
        snprintf(out, AttributeSequenceSize, "\x1b[0;%u;%u%sm", foreground, background, blink);
    return static_cast<size_t>(size);
}

uint8_t get_video_mode() {
    return Video.mode;
}

void set_video_mode(uint8_t mode) {
    Video = blank_screen(mode);
    emit_text("\x1b[0m\x1b[2J\x1b[H");
}

void set_cursor_position(uint8_t row, uint8_t column) {
    Video.row = row;
    Video.column = column;
    emit_cursor();
}

void write_character_with_attribute(char byte, uint8_t attribute) {
    if (cursor_on_screen()) {
        Video.attribute[Video.row][Video.column] = attribute;
    }
    emit_glyph(byte, attribute);
    emit_cursor();
}

// In a text mode the character takes the attribute its cell already has.
void write_teletype(char byte, uint8_t) {
    switch (byte) {
    case Bell:
        emit_text("\a");
        return;
    case Backspace:
        Video.column = Video.column > 0 ? Video.column - 1 : 0;
        break;
    case LineFeed:
        line_feed();
        break;
    case CarriageReturn:
        Video.column = 0;
        break;
    default:
        emit_glyph(byte, cell_attribute());
        advance();
        break;
    }
    emit_cursor();
}
