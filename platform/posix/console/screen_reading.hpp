// The bytes kept for a screen, read once before any of them is put: what
// each is (by the sequence parser), the text's characters as UTF-8, and from
// them the screen's character set. The console then puts what was found in
// the set decided.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/console/console_state.hpp"

// What was found, in the order of the bytes.
enum class PieceKind : uint8_t {
    Text,        // bytes of text, none from 80h up or none read as UTF-8
    DecodedText, // bytes of text from 80h up too, read as UTF-8
    Control,     // a control byte or DEL
    Sequence,    // a sequence the table passes
};

struct Piece {
    PieceKind kind;
    uint16_t first, last; // where its bytes are in the kept bytes
    // DecodedText: where its characters end; they begin where those of the
    // one before end.
    uint16_t characters_end;
};

struct ScreenReading {
    Piece pieces[ConsoleKeptLimit];
    size_t piece_count;
    // The characters of the decoded text, bytes below 80h among them, each
    // where the byte that completes it stands.
    uint32_t characters[ConsoleKeptLimit];
    size_t character_count;
    // The sequences, in order: each but one that began before takes 3 bytes.
    ConsoleSequence sequences[ConsoleKeptLimit / 3 + 1];
    size_t sequence_count;
    // Whether the screen is UTF-8, and if so the character open at its end.
    bool utf8;
    Utf8Reader open;
};

// Reads the bytes kept in Console (the parser goes on through them) into
// reading.
void read_screen(ScreenReading &reading);
