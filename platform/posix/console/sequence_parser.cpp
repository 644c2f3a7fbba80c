// A sequence is found only when it is complete and the table passes it;
// every other sequence is dropped whole. A new sequence begins at every ESC,
// and what was held of the one before is dropped, never shown. A control or
// a byte from 7Fh up cannot belong to a sequence outside its strings: it
// drops the sequence and is text again, as is the byte that would make a
// sequence longer than SequenceLimit, so that what a broken sequence
// swallows is bounded, as on DOS.
#include "platform/posix/console/sequence_parser.hpp"

#include <stddef.h>

namespace {

using State = SequenceParser::State;

enum : unsigned char { Esc = 27, Del = 127 };
enum : uint8_t { Introducer = 2 }; // ESC "["

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

constexpr size_t FormCount = sizeof PassedForms / sizeof PassedForms[0];
static_assert(FormCount <= 8);

// The forms of the table that each final byte may end, a bit each, by the
// byte from FirstFinal: so a sequence's final byte finds its forms at once.
struct FinalForms {
    uint8_t of[0x7F - FirstFinal];
};

constexpr FinalForms final_forms() {
    FinalForms forms = {};
    for (size_t form = 0; form < FormCount; ++form) {
        for (const char *final = PassedForms[form].finals; *final != 0; ++final) {
            forms.of[*final - FirstFinal] |= static_cast<uint8_t>(1 << form);
        }
    }
    return forms;
}

constexpr FinalForms FormsOfFinal = final_forms();

// Whether the parameter bytes are those of form.
bool fits(const PassedForm &form, const char *bytes, uint8_t size) {
    uint8_t at = 0;
    if (form.prefix != 0) {
        if (size == 0 || bytes[0] != form.prefix) {
            return false;
        }
        at = 1;
    }
    if (form.only != 0) {
        return size == at + 1 && bytes[at] == form.only;
    }
    for (; at < size; ++at) {
        if (!is_digit(bytes[at]) && !(form.separators && bytes[at] == ';')) {
            return false;
        }
    }
    return true;
}

// The numbers of digits and ";" parameter bytes; false when there are more
// than PassedParameterCount.
bool read_numbers(const char *bytes, uint8_t size, ConsoleSequence &sequence) {
    uint8_t &count = sequence.count;
    count = 0;
    for (uint8_t at = 0; at < size; ++at) {
        if (count == 0) {
            sequence.numbers[count++] = 0;
        }
        if (bytes[at] == ';') {
            if (count == PassedParameterCount) {
                return false;
            }
            sequence.numbers[count++] = 0;
        } else {
            uint8_t &number = sequence.numbers[count - 1];
            number = static_cast<uint8_t>(number * 10 + (bytes[at] - '0'));
        }
    }
    return true;
}

// The sequence held, ended by final, into parser.sequence; false when the
// table does not pass it.
bool passed(SequenceParser &parser, char final) {
    uint8_t size = parser.length - Introducer;
    if (size > PassedParameterLimit) {
        return false;
    }
    uint8_t forms = FormsOfFinal.of[final - FirstFinal];
    for (size_t index = 0; index < FormCount; ++index) {
        const PassedForm &form = PassedForms[index];
        if ((forms >> index & 1) != 0 && fits(form, parser.parameters, size)) {
            ConsoleSequence &sequence = parser.sequence;
            sequence.prefix = form.prefix;
            sequence.final = final;
            uint8_t prefix_size = form.prefix != 0 ? 1 : 0;
            return read_numbers(parser.parameters + prefix_size, size - prefix_size, sequence);
        }
    }
    return false;
}

Found text(unsigned char byte) {
    return byte < 0x20 || byte == Del ? Found::Control : Found::Text;
}

// The sequence is dropped; the byte is taken afresh, as text.
Found give_up(SequenceParser &parser, unsigned char byte) {
    parser.state = State::Text;
    return text(byte);
}

// One more byte of the sequence, unless that would make it too long.
Found hold(SequenceParser &parser, unsigned char byte) {
    if (parser.length == SequenceLimit) {
        return give_up(parser, byte);
    }
    uint8_t at = parser.length - Introducer;
    if (at < PassedParameterLimit) {
        parser.parameters[at] = static_cast<char>(byte);
    }
    ++parser.length;
    return Found::Nothing;
}

// ESC and a byte that can end a sequence are dropped together; the console
// knows no sequence but those that "[" begins.
Found take_escape(SequenceParser &parser, unsigned char byte) {
    if (byte == '[') {
        parser.state = State::Sequence;
        parser.length = Introducer;
        return Found::Nothing;
    }
    parser.state = State::Text;
    return is_text_only(static_cast<char>(byte)) ? text(byte) : Found::Nothing;
}

Found take_sequence(SequenceParser &parser, unsigned char byte) {
    if (is_text_only(static_cast<char>(byte))) {
        return give_up(parser, byte);
    }
    if (is_final(static_cast<char>(byte))) {
        parser.state = State::Text;
        return passed(parser, static_cast<char>(byte)) ? Found::Sequence : Found::Nothing;
    }
    if (opens_string(static_cast<char>(byte))) {
        parser.quote = byte;
        parser.state = State::String;
    }
    return hold(parser, byte);
}

// A string of a key reassignment holds any byte but ESC up to its quote.
Found take_string(SequenceParser &parser, unsigned char byte) {
    if (byte == parser.quote) {
        parser.state = State::Sequence;
    }
    return hold(parser, byte);
}

} // namespace

Found parse_console_byte(SequenceParser &parser, unsigned char byte) {
    if (byte == Esc) {
        parser.state = State::Escape; // in any state: what was held is dropped
        parser.length = 1;
        return Found::Nothing;
    }
    switch (parser.state) {
    case State::Text:
        return text(byte);
    case State::Escape:
        return take_escape(parser, byte);
    case State::Sequence:
        return take_sequence(parser, byte);
    case State::String:
        return take_string(parser, byte);
    }
    return Found::Nothing;
}
