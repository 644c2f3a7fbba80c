#include "platform/posix/console.hpp"

#include <string.h>

#include "platform/posix/char_width.hpp"
#include "platform/posix/console_sequences.hpp"
#include "platform/posix/cp437.hpp"
#include "platform/posix/screen.hpp"
#include "platform/posix/utf8.hpp"

namespace {

enum : unsigned char { Bel = 7, Bs = 8, Tab = 9, Lf = 10, Cr = 13 };
enum : size_t { KeptLimit = 16384, TabWidth = 8, WordBits = 64 };

unsigned char Kept[KeptLimit];
size_t KeptSize = 0;

// The line feeds kept that end a row the program cut, one bit a byte.
uint64_t CutRows[KeptLimit / WordBits];
bool AnyCutRow = false;

// A character of bytes from 80h up, begun and not yet complete. It can be
// cut by the end of a row that the program cut, so it waits through the
// bytes below 80h that follow, up to the end of a line.
Utf8Reader Pending;

bool ScreenIsUtf8 = false;

bool is_plain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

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

bool is_cut_row(size_t at) {
    return (CutRows[at / WordBits] >> at % WordBits & 1) != 0;
}

// Whether the kept bytes from first up to end hold a line feed that ends a
// line rather than a cut row.
bool holds_line_end(size_t first, size_t end) {
    while (first < end) {
        const void *found = memchr(Kept + first, '\n', end - first);
        if (found == nullptr) {
            return false;
        }
        size_t at = static_cast<size_t>(static_cast<const unsigned char *>(found) - Kept);
        if (!is_cut_row(at)) {
            return true;
        }
        first = at + 1;
    }
    return false;
}

// Which character set a screen's bytes from 80h up are in. A byte pair can
// be both (C4 B4 is "─┤" in code page 437 and "Ĵ" in UTF-8), so the choice is
// made over a whole screen: the bytes kept between two flushes, that is
// between two key waits. They are UTF-8 only when all of them, taken in
// order with the bytes below 80h left out, form well-formed UTF-8 in which
// no line ends inside a character; a character that the 127-byte row limit
// cut in two is whole in that order, and one still open at the end may be
// completed by the next screen. Otherwise every one of them is a code page
// 437 character. (Only text holds bytes from 80h up: such a byte ends any
// escape sequence.)
bool is_utf8() {
    Utf8Reader reader = Pending;
    uint32_t character;
    for (size_t i = 0; i < KeptSize; ++i) {
        size_t below = below_80h(Kept + i, KeptSize - i);
        if (reader.count > 0 && holds_line_end(i, i + below)) {
            return false;
        }
        i += below;
        if (i < KeptSize && read_utf8(reader, Kept[i], &character) == Utf8Step::Broken) {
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

// A character held from the screen before that this code page 437 screen
// does not complete shows as its bytes' glyphs before the screen's first
// text, where it would have shown whole.
void put_held_character() {
    if (Pending.count > 0 && !ScreenIsUtf8) {
        put_pending_as_code_page();
    }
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
        put(ReplacementCharacter);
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
    if (!is_plain(bytes[0])) {
        return 0;
    }
    put_held_character();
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
    put_held_character();
    if (is_plain(byte)) {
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

void console_mark_cut_row() {
    if (KeptSize > 0) {
        size_t at = KeptSize - 1;
        CutRows[at / WordBits] |= uint64_t{1} << at % WordBits;
        AnyCutRow = true;
    }
}

void console_flush() {
    if (KeptSize == 0) {
        return;
    }
    DosScreen.changed = true;
    ScreenIsUtf8 = is_utf8();
    for (size_t i = 0; i < KeptSize;) {
        size_t taken = console_reads_text() ? put_plain_text(Kept + i, KeptSize - i) : 0;
        if (taken > 0) {
            i += taken;
        } else {
            parse_console_byte(Kept[i++]);
        }
    }
    if (AnyCutRow) {
        memset(CutRows, 0, (KeptSize + WordBits - 1) / WordBits * sizeof CutRows[0]);
        AnyCutRow = false;
    }
    KeptSize = 0;
}

// A UTF-8 screen shows a character that never completed as a broken one.
void console_end() {
    console_flush();
    if (Pending.count == 0) {
        return;
    }
    DosScreen.changed = true;
    if (ScreenIsUtf8) {
        Pending.count = 0;
        put(ReplacementCharacter);
    } else {
        put_pending_as_code_page();
    }
}

void reset_console() {
    KeptSize = 0;
    memset(CutRows, 0, sizeof CutRows);
    AnyCutRow = false;
    Pending = {};
    ScreenIsUtf8 = false;
    reset_console_sequences();
}
