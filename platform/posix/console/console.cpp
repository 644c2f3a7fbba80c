#include "platform/posix/console/console.hpp"

#include <string.h>

#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/console_state.hpp"
#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/screen.hpp"

ConsoleState Console;

namespace {

enum : unsigned char { Tab = 9 };
enum : size_t { TabWidth = 8 };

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
    return (Console.cut_rows[at / CutRowWordBits] >> at % CutRowWordBits & 1) != 0;
}

// Whether the kept bytes from first up to end hold a line feed that ends a
// line rather than a cut row.
bool holds_line_end(size_t first, size_t end) {
    const unsigned char *kept = Console.kept;
    while (first < end) {
        const void *found = memchr(kept + first, '\n', end - first);
        if (found == nullptr) {
            return false;
        }
        size_t at = static_cast<size_t>(static_cast<const unsigned char *>(found) - kept);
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
    Utf8Reader reader = Console.held;
    const unsigned char *kept = Console.kept;
    size_t size = Console.kept_size;
    uint32_t character;
    for (size_t i = 0; i < size; ++i) {
        size_t below = below_80h(kept + i, size - i);
        if (reader.count > 0 && holds_line_end(i, i + below)) {
            return false;
        }
        i += below;
        if (i < size && read_utf8(reader, kept[i], &character) == Utf8Step::Broken) {
            return false;
        }
    }
    return true;
}

int text_attribute() {
    return Console.coloured ? Console.attribute : int{KeepAttribute};
}

void put(uint32_t character) {
    put_character(character, text_attribute(), Console.line_wrap);
}

void put_held_as_code_page() {
    Utf8Reader &held = Console.held;
    for (uint8_t i = 0; i < held.count; ++i) {
        put(cp437_character(held.bytes[i]));
    }
    held.count = 0;
}

// A character held from the screen before that this code page 437 screen
// does not complete shows as its bytes' glyphs before the screen's first
// text, where it would have shown whole.
void put_held_character() {
    if (Console.held.count > 0 && !Console.screen_is_utf8) {
        put_held_as_code_page();
    }
}

// A broken character shows as one replacement character.
void put_utf8_byte(unsigned char byte) {
    Utf8Reader &held = Console.held;
    uint32_t character;
    switch (read_utf8(held, byte, &character)) {
    case Utf8Step::Complete:
        put(character);
        break;
    case Utf8Step::Pending:
        break;
    case Utf8Step::Broken:
        put(ReplacementCharacter);
        if (held.count > 0) {
            held.count = 0;
            put_utf8_byte(byte);
        }
        break;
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
    return put_plain_characters(bytes, size, text_attribute(), Console.line_wrap);
}

void put_text(unsigned char byte) {
    put_held_character();
    if (is_plain(byte)) {
        put(byte);
    } else if (Console.screen_is_utf8) {
        put_utf8_byte(byte);
    } else {
        put(cp437_character(byte));
    }
}

// The console acts on the controls of the screen and on tab; every other
// control shows as its glyph.
void put_control(unsigned char byte) {
    put_held_character();
    if (byte == Tab) {
        put_tab();
    } else if (!carry_out_control(byte)) {
        put(cp437_character(byte));
    }
}

} // namespace

void console_write(const char *bytes, size_t size) {
    while (size > 0) {
        if (Console.kept_size == ConsoleKeptLimit) {
            console_flush();
        }
        size_t room = ConsoleKeptLimit - Console.kept_size;
        size_t taken = size < room ? size : room;
        memcpy(Console.kept + Console.kept_size, bytes, taken);
        Console.kept_size += taken;
        bytes += taken;
        size -= taken;
    }
}

void console_mark_cut_row() {
    if (Console.kept_size > 0) {
        size_t at = Console.kept_size - 1;
        Console.cut_rows[at / CutRowWordBits] |= uint64_t{1} << at % CutRowWordBits;
        Console.any_cut_row = true;
    }
}

void console_flush() {
    size_t size = Console.kept_size;
    if (size == 0) {
        return;
    }
    DosScreen.changed = true;
    Console.screen_is_utf8 = is_utf8();
    const unsigned char *kept = Console.kept;
    SequenceParser &parser = Console.parser;
    for (size_t i = 0; i < size;) {
        size_t taken = reads_text(parser) ? put_plain_text(kept + i, size - i) : 0;
        if (taken > 0) {
            i += taken;
            continue;
        }
        unsigned char byte = kept[i++];
        switch (parse_console_byte(parser, byte)) {
        case Found::Text:
            put_text(byte);
            break;
        case Found::Control:
            put_control(byte);
            break;
        case Found::Sequence:
            carry_out_sequence(parser.sequence);
            break;
        case Found::Nothing:
            break;
        }
    }
    if (Console.any_cut_row) {
        memset(Console.cut_rows, 0,
               (size + CutRowWordBits - 1) / CutRowWordBits * sizeof Console.cut_rows[0]);
        Console.any_cut_row = false;
    }
    Console.kept_size = 0;
}

// A UTF-8 screen shows a character that never completed as a broken one.
void console_end() {
    console_flush();
    if (Console.held.count == 0) {
        return;
    }
    DosScreen.changed = true;
    if (Console.screen_is_utf8) {
        Console.held.count = 0;
        put(ReplacementCharacter);
    } else {
        put_held_as_code_page();
    }
}

void reset_console() {
    Console.kept_size = 0;
    memset(Console.cut_rows, 0, sizeof Console.cut_rows);
    Console.any_cut_row = false;
    Console.held = {};
    Console.screen_is_utf8 = false;
    Console.parser = {};
    Console.attribute = DefaultAttribute;
    Console.coloured = false;
    Console.line_wrap = true;
    Console.saved_row = 0;
    Console.saved_column = 0;
}
