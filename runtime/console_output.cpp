// print_text and its two output modes: DOS mode writes every byte through DOS
// (so redirection applies and the console interprets the escape sequences);
// BIOS mode writes through the video BIOS and interprets the cursor and clear
// sequences itself.
#include "runtime/runtime.hpp"

uint8_t OutputMode = BiosOutput;
uint8_t SavedOutputMode = 0;
uint8_t TextAttribute = 7;

namespace {

enum : char { Esc = 27, Backslash = '\\', EscEscape = '#' };

// The parameters of the sequence being interpreted in BIOS mode.
struct AnsiParameters {
    uint16_t slot[2];
    uint8_t next;
};
AnsiParameters Ansi;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool opens_byte_escape(const char *p) {
    return p[0] == Backslash && p[1] == Backslash && is_digit(p[2]);
}

// A byte escape: backslash, backslash, digits stand for the byte they give.
const char *expand_byte_escape(const char *p, char *byte) {
    uint16_t value;
    p = parse_small_number(p + 2, &value);
    *byte = static_cast<char>(value);
    return p;
}

void print_dos(const char *p) {
    for (char byte; (byte = *p) != 0;) {
        if (byte != Backslash) {
            ++p;
        } else if (p[1] == EscEscape) {
            byte = Esc;
            p += 2;
        } else if (opens_byte_escape(p)) {
            p = expand_byte_escape(p, &byte);
        } else {
            ++p;
        }
        display_output(byte);
    }
}

void write_bios_byte(char byte) {
    if (static_cast<uint8_t>(byte) >= 32) {
        write_character_with_attribute(byte, TextAttribute);
    }
    write_teletype(byte, TextAttribute);
}

void clear_bios_screen() {
    set_video_mode(get_video_mode());
}

// Interprets the sequence whose "[" stands at p; returns where the text goes on.
const char *interpret_sequence(const char *p) {
    Ansi.slot[0] = Ansi.slot[1] = 1;
    Ansi.next = 0;
    ++p;
    while (is_digit(*p)) {
        uint16_t value;
        p = parse_small_number(p, &value);
        if (Ansi.next < 2) {
            Ansi.slot[Ansi.next++] = value;
        }
        if (*p != ';') {
            break;
        }
        ++p;
    }
    if (*p == 'J' && Ansi.slot[0] == 2) {
        clear_bios_screen();
        return p + 1;
    }
    if (*p == 'H') {
        uint8_t row = static_cast<uint8_t>(Ansi.slot[0] - 1);
        uint8_t column = static_cast<uint8_t>(Ansi.slot[1] - 1);
        set_cursor_position(row, column);
        return p + 1;
    }
    return p;
}

void print_bios(const char *p) {
    while (*p != 0) {
        if (p[0] == Esc && p[1] == '[') {
            p = interpret_sequence(p + 1);
        } else if (p[0] == Backslash && p[1] == EscEscape && p[2] == '[') {
            p = interpret_sequence(p + 2);
        } else if (opens_byte_escape(p)) {
            char byte;
            p = expand_byte_escape(p, &byte);
            write_bios_byte(byte);
        } else {
            write_bios_byte(*p++);
        }
    }
}

} // namespace

void print_text(const char *text) {
    if (OutputMode == BiosOutput) {
        print_bios(text);
    } else {
        print_dos(text);
    }
}

void select_bios_output() {
    OutputMode = BiosOutput;
}

void select_dos_output() {
    OutputMode = DosOutput;
}

void save_output_mode() {
    SavedOutputMode = OutputMode;
}

void restore_output_mode() {
    OutputMode = SavedOutputMode;
}

const char *parse_small_number(const char *position, uint16_t *value) {
    uint16_t number = 0;
    for (; is_digit(*position); ++position) {
        number = static_cast<uint16_t>(number * 10 + (*position - '0'));
    }
    *value = number;
    return position;
}
