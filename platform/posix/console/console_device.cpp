#include "platform/posix/console/console_device.hpp"

#include <string.h>

#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/console_state.hpp"
#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/console/screen_reading.hpp"

ConsoleState Console;
unsigned char ConsoleKept[ConsoleKeptLimit];

namespace {

enum : unsigned char { Tab = 9 };
enum : size_t { TabWidth = 8 };

// What the kept bytes were found to be, from one flush to its putting.
ScreenReading Reading;

int text_attribute() {
    return Console.coloured ? Console.attribute : int{KeepAttribute};
}

// A scroll adds its row in the colours text is written in, as ANSI.SYS
// scrolls in its attribute; light grey on black before any rendition.
void set_scroll_attribute() {
    DosScreen.scroll_attribute = Console.coloured ? Console.attribute : uint8_t{DefaultAttribute};
}

void put(uint32_t character) {
    put_character(character, text_attribute(), Console.line_wrap);
}

void put_held_as_code_page() {
    Utf8Reader &held = Console.held;
    put_code_page_characters(held.bytes, held.count, text_attribute(), Console.line_wrap);
    held = {};
}

// A character held from the screen before that this code page 437 screen
// does not complete shows as its bytes' glyphs before the screen's first
// text, where it would have shown whole.
void put_held_character() {
    if (Console.held.count > 0 && !Console.screen_is_utf8) {
        put_held_as_code_page();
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

void put_text(const Piece &piece) {
    put_held_character();
    put_code_page_characters(ConsoleKept + piece.first, piece.last - piece.first, text_attribute(),
                             Console.line_wrap);
}

// What the screen's bytes were found to be, each in its turn, the text in the
// screen's character set.
void put_screen(const ScreenReading &reading) {
    size_t character = 0, sequence = 0;
    set_scroll_attribute();
    for (size_t i = 0; i < reading.piece_count; ++i) {
        const Piece &piece = reading.pieces[i];
        switch (piece.kind) {
        case PieceKind::DecodedText:
            if (reading.utf8) {
                put_characters(reading.characters + character, piece.characters_end - character,
                               text_attribute(), Console.line_wrap);
                character = piece.characters_end;
                break;
            }
            [[fallthrough]];
        case PieceKind::Text:
            put_text(piece);
            break;
        case PieceKind::Control:
            put_control(ConsoleKept[piece.first]);
            break;
        case PieceKind::Sequence:
            carry_out_sequence(reading.sequences[sequence++]);
            set_scroll_attribute();
            break;
        }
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
        memcpy(ConsoleKept + Console.kept_size, bytes, taken);
        Console.kept_size += taken;
        bytes += taken;
        size -= taken;
    }
}

size_t console_kept_size() {
    return Console.kept_size;
}

void console_take(size_t end) {
    Console.kept_size = end;
}

void console_mark_cut_row() {
    if (Console.kept_size > 0) {
        size_t at = Console.kept_size - 1;
        Console.cut_rows[at / CutRowWordBits] |= uint64_t{1} << at % CutRowWordBits;
        Console.any_cut_row = true;
    }
}

// The screen is read once, and its character set decided (screen_reading.cpp,
// which gives the rule), before anything of it is put.
void console_flush() {
    size_t size = Console.kept_size;
    if (size == 0) {
        return;
    }
    DosScreen.changed = true;
    read_screen(Reading);
    Console.screen_is_utf8 = Reading.utf8;
    if (Reading.utf8) {
        Console.held = Reading.open;
    }
    put_screen(Reading);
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
        Console.held = {};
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
