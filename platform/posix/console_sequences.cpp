// A sequence is carried out only when it is complete and the table passes
// it; every other sequence is dropped whole. A new sequence begins at every
// ESC, and what was held of the one before is dropped, never shown. A
// control or a byte from 7Fh up cannot belong to a sequence outside its
// strings: it drops the sequence and is text again, as is the byte that
// would make a sequence longer than SequenceLimit, so that what a broken
// sequence swallows is bounded, as on DOS.
#include "platform/posix/console_sequences.hpp"

namespace {

enum : unsigned char { Esc = 27 };

enum class State : uint8_t { Text, Escape, Sequence, String };

struct Reader {
    State state;
    uint8_t length;      // bytes held, from the ESC, strings included
    unsigned char quote; // the one that ends the string being read
    // The first parameter bytes: a sequence with more is never passed.
    char parameters[PassedParameterLimit];
};

Reader Held;

enum : uint8_t { Introducer = 2 }; // ESC "["

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool holds(const char *text, char byte) {
    for (; *text != 0; ++text) {
        if (*text == byte) {
            return true;
        }
    }
    return false;
}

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

// The sequence held, ended by final, as the commands take it; false when the
// table does not pass it.
bool passed(char final, ConsoleSequence &sequence) {
    uint8_t size = Held.length - Introducer;
    if (size > PassedParameterLimit) {
        return false;
    }
    for (const PassedForm &form : PassedForms) {
        if (holds(form.finals, final) && fits(form, Held.parameters, size)) {
            sequence.prefix = form.prefix;
            sequence.final = final;
            uint8_t prefix_size = form.prefix != 0 ? 1 : 0;
            return read_numbers(Held.parameters + prefix_size, size - prefix_size, sequence);
        }
    }
    return false;
}

// The sequence is dropped; the byte is to be taken afresh as text.
bool give_up() {
    Held.state = State::Text;
    return false;
}

// One more byte of the sequence, unless that would make it too long.
bool hold(unsigned char byte) {
    if (Held.length == SequenceLimit) {
        return give_up();
    }
    uint8_t at = Held.length - Introducer;
    if (at < PassedParameterLimit) {
        Held.parameters[at] = static_cast<char>(byte);
    }
    ++Held.length;
    return true;
}

bool take_text(unsigned char byte) {
    put_console_text(byte);
    return true;
}

// ESC and a byte that can end a sequence are dropped together; the console
// knows no sequence but those that "[" begins.
bool take_escape(unsigned char byte) {
    if (byte == '[') {
        Held.state = State::Sequence;
        Held.length = Introducer;
        return true;
    }
    Held.state = State::Text;
    return !is_text_only(static_cast<char>(byte));
}

bool take_sequence(unsigned char byte) {
    if (is_text_only(static_cast<char>(byte))) {
        return give_up();
    }
    if (byte >= FirstFinal) {
        Held.state = State::Text;
        ConsoleSequence sequence;
        if (passed(static_cast<char>(byte), sequence)) {
            carry_out_sequence(sequence);
        }
        return true;
    }
    if (opens_string(static_cast<char>(byte))) {
        Held.quote = byte;
        Held.state = State::String;
    }
    return hold(byte);
}

// A string of a key reassignment holds any byte but ESC up to its quote.
bool take_string(unsigned char byte) {
    if (byte == Held.quote) {
        Held.state = State::Sequence;
    }
    return hold(byte);
}

using Handler = bool (*)(unsigned char byte);

// In the order of State.
const Handler Handlers[] = {take_text, take_escape, take_sequence, take_string};

} // namespace

void parse_console_byte(unsigned char byte) {
    if (byte == Esc) {
        Held.state = State::Escape; // in any state: what was held is dropped
        Held.length = 1;
        return;
    }
    if (Held.state == State::Text) {
        put_console_text(byte);
        return;
    }
    // A handler that cannot take the byte has ended its sequence; the byte is
    // then taken afresh, as text.
    while (!Handlers[static_cast<uint8_t>(Held.state)](byte)) {
    }
}

bool console_reads_text() {
    return Held.state == State::Text;
}

void reset_console_sequences() {
    Held = Reader{};
    reset_console_commands();
}
