#include "platform/posix/console/screen_reading.hpp"

#include <string.h>

namespace {

enum : unsigned char { Lf = 10, Del = 127 };

bool is_text(unsigned char byte) {
    return byte >= 0x20 && byte != Del;
}

// How many bytes from the start are text (no control, no DEL), looked at a
// word at a time; *high tells whether one of them is from 80h up.
size_t text_bytes(const unsigned char *bytes, size_t size, bool *high) {
    const uint64_t ones = 0x0101010101010101, high_bits = ones * 0x80;
    uint64_t seen = 0;
    size_t count = 0;
    for (uint64_t word; count + sizeof word <= size; count += sizeof word) {
        memcpy(&word, bytes + count, sizeof word);
        uint64_t not_del = word ^ ones * Del;
        uint64_t below_20h = (word - ones * 0x20) & ~word;
        uint64_t del = (not_del - ones) & ~not_del;
        if (((below_20h | del) & high_bits) != 0) {
            break;
        }
        seen |= word;
    }
    while (count < size && is_text(bytes[count])) {
        seen |= bytes[count++];
    }
    *high = (seen & high_bits) != 0;
    return count;
}

bool is_cut_row(size_t at) {
    return (Console.cut_rows[at / CutRowWordBits] >> at % CutRowWordBits & 1) != 0;
}

// Which character set a screen's bytes from 80h up are in. A byte pair can
// be both (C4 B4 is "─┤" in code page 437 and "Ĵ" in UTF-8), so the choice is
// made over a whole screen: the bytes kept between two flushes, that is
// between two key waits. They are UTF-8 only when all of them that are text,
// taken in order with the bytes below 80h left out, form well-formed UTF-8 in
// which no line ends inside a character; a character that the 127-byte row
// limit cut in two is whole in that order, and one still open at the end may
// be completed by the next screen. Otherwise every one of them is a code page
// 437 character. (A byte from 80h up ends any escape sequence but for its
// strings, whose bytes are no text.)
//
// So text is read as UTF-8 while the screen may still be UTF-8: each byte
// below 80h is a character of its own, and each other one goes to the
// character open. The reader is a copy while it reads, so that it stays in
// registers. False when the text is no UTF-8.
bool decode(ScreenReading &kept, const unsigned char *bytes, size_t size) {
    uint32_t *characters = kept.characters;
    size_t count = kept.character_count;
    Utf8Reader open = kept.open;
    for (size_t i = 0; i < size; ++i) {
        unsigned char byte = bytes[i];
        if (byte < 0x80) {
            characters[count++] = byte;
            continue;
        }
        uint32_t character;
        switch (read_utf8(open, byte, &character)) {
        case Utf8Step::Complete:
            characters[count++] = character;
            break;
        case Utf8Step::Pending:
            break;
        case Utf8Step::Broken:
            return false;
        }
    }
    kept.open = open;
    kept.character_count = count;
    return true;
}

void add_piece(ScreenReading &reading, PieceKind kind, size_t first, size_t last) {
    reading.pieces[reading.piece_count++] = {kind, static_cast<uint16_t>(first),
                                             static_cast<uint16_t>(last),
                                             static_cast<uint16_t>(reading.character_count)};
}

void add_text(ScreenReading &reading, size_t first, size_t last, bool high) {
    if (high && reading.utf8) {
        reading.utf8 = decode(reading, ConsoleKept + first, last - first);
        if (reading.utf8) {
            add_piece(reading, PieceKind::DecodedText, first, last);
            return;
        }
    }
    add_piece(reading, PieceKind::Text, first, last);
}

// A line end inside a character makes the screen code page 437.
void add_control(ScreenReading &reading, size_t at) {
    if (ConsoleKept[at] == Lf && reading.open.count > 0 && !is_cut_row(at)) {
        reading.utf8 = false;
    }
    add_piece(reading, PieceKind::Control, at, at + 1);
}

void add_sequence(ScreenReading &reading, const ConsoleSequence &sequence, size_t at) {
    reading.sequences[reading.sequence_count++] = sequence;
    add_piece(reading, PieceKind::Sequence, at, at + 1);
}

} // namespace

void read_screen(ScreenReading &reading) {
    reading.piece_count = reading.character_count = reading.sequence_count = 0;
    reading.utf8 = true;
    reading.open = Console.held;
    const unsigned char *kept = ConsoleKept;
    size_t size = Console.kept_size;
    SequenceParser &parser = Console.parser;
    for (size_t i = 0; i < size;) {
        if (reads_text(parser)) {
            bool high;
            size_t taken = text_bytes(kept + i, size - i, &high);
            if (taken > 0) {
                add_text(reading, i, i + taken, high);
                i += taken;
                continue;
            }
        }
        unsigned char byte = kept[i];
        switch (parse_console_byte(parser, byte)) {
        case Found::Text:
            add_text(reading, i, i + 1, byte >= 0x80);
            break;
        case Found::Control:
            add_control(reading, i);
            break;
        case Found::Sequence:
            add_sequence(reading, parser.sequence, i);
            break;
        case Found::Nothing:
            break;
        }
        ++i;
    }
}
