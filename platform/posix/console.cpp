#include "platform/posix/console.hpp"

#include <string.h>

#include "platform/posix/console_sequences.hpp"
#include "platform/posix/cp437.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/utf8.hpp"

namespace {

enum : unsigned char { Bel = 7, Bs = 8, Tab = 9, Lf = 10, Cr = 13 };
enum : size_t { KeptLimit = 16384, TabWidth = 8 };

unsigned char Kept[KeptLimit];
size_t KeptSize = 0;

// A character of bytes from 80h up, begun and not yet complete. It can be
// cut by a row's end, so it waits through the bytes below 80h that follow.
Utf8Reader Pending;

bool ScreenIsUtf8 = false;

// How many bytes from the start are below 80h, looked at a word at a time.
size_t below_80h(const unsigned char *bytes, size_t size) {
    const uint64_t high_bits = 0x8080808080808080;
    size_t count = 0;
    for (uint64_t word; count + sizeof word <= size; count += sizeof word) {
        memcpy(&word, bytes + count, sizeof word);
        if ((word & high_bits) != 0) {
            break;
        }
    }
    while (count < size && bytes[count] < 0x80) {
        ++count;
    }
    return count;
}

// Which character set a screen's bytes from 80h up are in. A byte pair can
// be both (C4 B4 is "─┤" in code page 437 and "Ĵ" in UTF-8), so the choice is
// made over a whole screen: the bytes written between two flushes, that is
// between two key waits. They are UTF-8 only when all of them, taken in
// order with the bytes below 80h left out, form well-formed UTF-8; a
// character that the 127-byte row limit cut in two is whole in that order,
// and one still open at the end may be completed by the next screen.
// Otherwise every one of them is a code page 437 character. (Only text
// holds bytes from 80h up: such a byte ends any escape sequence.)
bool is_utf8(const unsigned char *bytes, size_t size) {
    Utf8Reader reader = Pending;
    uint32_t character;
    for (size_t i = 0; i < size; ++i) {
        i += below_80h(bytes + i, size - i);
        if (i < size && read_utf8(reader, bytes[i], &character) == Utf8Step::Broken) {
            return false;
        }
    }
    return true;
}

void put(uint32_t character) {
    put_character(character, ConsoleColoured ? ConsoleAttribute : int{KeepAttribute},
                  ConsoleLineWrap);
}

void put_pending_as_code_page() {
    for (uint8_t i = 0; i < Pending.count; ++i) {
        put(cp437_character(Pending.bytes[i]));
    }
    Pending.count = 0;
}

// A broken character shows as one replacement character.
void put_utf8_byte(unsigned char byte) {
    uint32_t character;
    switch (read_utf8(Pending, byte, &character)) {
    case Utf8Step::Complete:
        put(character);
        break;
    case Utf8Step::Pending:
        break;
    case Utf8Step::Broken:
        put(0xFFFD);
        if (Pending.count > 0) {
            Pending.count = 0;
            put_utf8_byte(byte);
        }
        break;
    }
}

void ring_bell() {
    DosScreen.bell = true;
}

void put_high_byte(unsigned char byte) {
    if (ScreenIsUtf8) {
        put_utf8_byte(byte);
    } else {
        put_pending_as_code_page();
        put(cp437_character(byte));
    }
}

void put_tab() {
    for (size_t i = 0; i < TabWidth; ++i) {
        put(' ');
        if (DosScreen.column % TabWidth == 0) {
            return;
        }
    }
}

// Printable ASCII, most of what a console is sent, goes to the screen a run
// at a time; returns how many bytes it took.
size_t put_plain_text(const unsigned char *bytes, size_t size) {
    return put_plain_characters(
        bytes, size, ConsoleColoured ? ConsoleAttribute : int{KeepAttribute}, ConsoleLineWrap);
}

struct ConsoleControl {
    unsigned char byte;
    void (*carry_out)();
};

const ConsoleControl ConsoleControls[] = {
    {Bel, ring_bell}, {Bs, backspace}, {Tab, put_tab}, {Lf, line_feed}, {Cr, carriage_return},
};

} // namespace

// The console acts on bell, backspace, tab, line feed and carriage return;
// every other byte shows as its glyph.
void put_console_text(unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        put(byte);
        return;
    }
    if (byte >= 0x80) {
        put_high_byte(byte);
        return;
    }
    for (const ConsoleControl &control : ConsoleControls) {
        if (control.byte == byte) {
            control.carry_out();
            return;
        }
    }
    put(cp437_character(byte));
}

void console_write(const char *bytes, size_t size) {
    while (size > 0) {
        if (KeptSize == KeptLimit) {
            console_flush();
        }
        size_t room = KeptLimit - KeptSize;
        size_t taken = size < room ? size : room;
        memcpy(Kept + KeptSize, bytes, taken);
        KeptSize += taken;
        bytes += taken;
        size -= taken;
    }
}

void console_flush() {
    if (KeptSize == 0) {
        return;
    }
    DosScreen.changed = true;
    ScreenIsUtf8 = is_utf8(Kept, KeptSize);
    for (size_t i = 0; i < KeptSize;) {
        size_t taken = console_reads_text() ? put_plain_text(Kept + i, KeptSize - i) : 0;
        if (taken > 0) {
            i += taken;
        } else {
            parse_console_byte(Kept[i++]);
        }
    }
    KeptSize = 0;
}

void reset_console() {
    KeptSize = 0;
    Pending = {};
    ScreenIsUtf8 = false;
    reset_console_sequences();
}
