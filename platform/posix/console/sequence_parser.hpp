// The parser of the bytes written to the DOS console. It holds each escape
// sequence from its ESC to its final byte, as LEAF.COM's console filter
// does, and decides by the same table (platform/passed_sequences.hpp); it
// tells what each byte is and acts on none: the console does.
#pragma once

#include <stdint.h>

#include "platform/passed_sequences.hpp"

// A sequence the table passes: the prefix and final byte of its form, and its
// numbers (a missing one is 0).
struct ConsoleSequence {
    char prefix; // 0 for none
    char final;
    uint8_t count; // numbers begun: 0 when there are no parameter bytes
    // Kept in 8 bits, as the DOS console keeps them.
    uint8_t numbers[PassedParameterCount];
};

// What a byte written to the console turned out to be.
enum class Found : uint8_t {
    Nothing,  // part of a sequence, still open or dropped whole
    Text,     // a character: printable ASCII or a byte from 80h up
    Control,  // a control byte or DEL
    Sequence, // the final byte of a sequence the table passes
};

struct SequenceParser {
    enum class State : uint8_t { Text, Escape, Sequence, String } state;
    uint8_t length;      // bytes held, from the ESC, strings included
    unsigned char quote; // the one that ends the string being read
    // The first parameter bytes: a sequence with more is never passed.
    char parameters[PassedParameterLimit];
    ConsoleSequence sequence; // the one found last
};

// Takes one byte; after Found::Sequence the sequence is in parser.sequence.
Found parse_console_byte(SequenceParser &parser, unsigned char byte);

// No sequence is open: a byte other than ESC is text or a control.
inline bool reads_text(const SequenceParser &parser) {
    return parser.state == SequenceParser::State::Text;
}
