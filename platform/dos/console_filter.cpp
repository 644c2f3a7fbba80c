#include "platform/dos/console_filter.hpp"

namespace {

enum : char { Esc = 27, SequenceOpener = '[' };

// The sequence being held back, from its ESC. length counts every byte of
// it, also those beyond the buffer; quote is the quote character of a string
// being read, 0 outside strings.
struct HeldSequence {
    char bytes[HeldSequenceLimit];
    uint16_t length;
    char quote;
};
HeldSequence Held;

bool is_quote(char byte) {
    return byte == '"' || byte == '\'';
}

// Parameter and intermediate bytes: digits, ";", "=", "?", blanks, quotes.
bool continues_sequence(char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}

bool is_dropped_final(char byte) {
    return byte == 'p' || byte == 'n';
}

void hold(char byte) {
    if (Held.length < HeldSequenceLimit) {
        Held.bytes[Held.length] = byte;
    }
    ++Held.length;
}

void release() {
    for (uint16_t i = 0; i < Held.length; ++i) {
        pass_to_console(Held.bytes[i]);
    }
    reset_console_filter();
}

} // namespace

void reset_console_filter() {
    Held.length = 0;
    Held.quote = 0;
}

void filter_console_byte(char byte) {
    if (Held.length == 0 && byte != Esc) {
        pass_to_console(byte);
        return;
    }
    if (Held.quote != 0) {
        if (byte == Held.quote) {
            Held.quote = 0;
        }
        hold(byte);
        return;
    }
    bool after_esc = Held.length == 1;
    if (Held.length == 0 || (after_esc ? byte == SequenceOpener : continues_sequence(byte))) {
        if (!after_esc && is_quote(byte)) {
            Held.quote = byte;
        }
        hold(byte);
        return;
    }
    if (after_esc || byte == Esc) {
        // No sequence after all, or a new one: what was held goes out as it stands.
        release();
        filter_console_byte(byte);
        return;
    }
    hold(byte);
    if (is_dropped_final(byte) || Held.length > HeldSequenceLimit) {
        reset_console_filter();
    } else {
        release();
    }
}
