// KEYBUF PUT KEY...: puts each KEY, four hex digits (the scan code, then the
// character), into the BIOS keyboard buffer as if it had been typed (int 16h
// function 05h); return code 1 when the buffer is full.
// KEYBUF LEFT FILE: FILE receives what DOS still hands out without a wait
// (function 06h): the rest of a key that it keeps back, then every key still
// in the buffer.
#include "tests/dos/child_program.hpp"
#include "tests/dos/screen_image.hpp"

namespace {

enum : uint16_t { LeftLimit = 64 };

char Word[64];
char Left[LeftLimit];

bool same_text(const char *a, const char *b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

uint16_t hex_value(const char *digits) {
    uint16_t value = 0;
    for (; *digits != 0; ++digits) {
        char c = static_cast<char>(*digits | 0x20); // lower case
        value = static_cast<uint16_t>(value << 4 | (c <= '9' ? c - '0' : c - 'a' + 10));
    }
    return value;
}

bool put_key(uint16_t key) {
    uint16_t ax = 0x0500;
    asm volatile("int $0x16" : "+a"(ax) : "c"(key) : "memory");
    return static_cast<uint8_t>(ax) == 0;
}

// Function 06h with DL FFh: a byte, or zero flag set when none is there.
bool take_waiting_byte(char *byte) {
    bool none;
    uint16_t ax = 0x0600;
    asm volatile("int $0x21" : "=@ccz"(none), "+a"(ax) : "d"(0xFF) : "memory");
    *byte = static_cast<char>(ax);
    return !none;
}

void put_keys(const char *rest, const char *end) {
    for (;;) {
        rest = take_word(rest, end, Word);
        if (Word[0] == 0) {
            terminate(0);
        }
        if (!put_key(hex_value(Word))) {
            terminate(1);
        }
    }
}

void write_keys_left(const char *rest, const char *end) {
    take_word(rest, end, Word);
    uint16_t count = 0;
    while (count < LeftLimit && take_waiting_byte(&Left[count])) {
        ++count;
    }
    Handle output;
    if (!create_file(Word, AttributeOrdinary, &output) || !write_bytes(output, Left, count)) {
        terminate(2);
    }
    close_file(output);
    terminate(0);
}

} // namespace

void main_routine() {
    CommandTail *tail = command_tail();
    const char *end = tail->text + tail->length;
    const char *rest = take_word(tail->text, end, Word);
    if (same_text(Word, "PUT")) {
        put_keys(rest, end);
    }
    if (same_text(Word, "LEFT")) {
        write_keys_left(rest, end);
    }
    terminate(3);
}
