#include "platform/posix/terminal/key_decoder.hpp"

#include <string.h>

#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/utf8.hpp"
#include "platform/posix/terminal/key_table.hpp"

namespace {

enum : unsigned char { Nul = 0, Bel = 7, Bs = 8, Tab = 9, Cr = 13, Esc = 27, Del = 127 };
enum : uint8_t {
    CtrlTwoScan = 0x03,
    AltBackspaceScan = 0x0E,
    AltEnterScan = 0x1C,
    AltTabScan = 0xA5
};
// kitty's event type, the modifier's sub-parameter: 1 a press, 2 a repeat.
enum : unsigned { KeyRelease = 3, LargestNumber = 999 };

KeyDecoding character(DosKey *key, unsigned char byte) {
    *key = {{byte, 0}, 1};
    return KeyDecoding::Key;
}

KeyDecoding special(DosKey *key, uint8_t scan) {
    *key = {{0, scan}, 2};
    return KeyDecoding::Key;
}

uint8_t scan_for(const SpecialKey &key, uint8_t modifiers) {
    uint8_t scan = 0;
    if ((modifiers & CtrlModifier) != 0) {
        scan = key.ctrl;
    } else if ((modifiers & AltModifier) != 0) {
        scan = key.alt;
    } else if ((modifiers & ShiftModifier) != 0) {
        scan = key.shift;
    }
    return scan != 0 ? scan : key.plain;
}

// The bytes of a sequence as ECMA-48 has them: parameter bytes, then
// intermediate bytes, then one final byte; any other byte cuts it short.
enum class SequenceByte : uint8_t { Parameter, Intermediate, Final, Other };

SequenceByte sequence_byte(unsigned char byte) {
    static const struct {
        unsigned char first, last;
        SequenceByte kind;
    } Ranges[] = {{0x20, 0x2F, SequenceByte::Intermediate},
                  {0x30, 0x3F, SequenceByte::Parameter},
                  {0x40, 0x7E, SequenceByte::Final}};
    for (const auto &range : Ranges) {
        if (byte >= range.first && byte <= range.last) {
            return range.kind;
        }
    }
    return SequenceByte::Other;
}

enum class SequenceEnd : uint8_t { Complete, Open, Broken, TooLong };

// A sequence as the terminal sent it: ESC, "[" or "O", parameters and a
// final byte. A private marker ("<" to "?") or an intermediate byte makes it
// a report or an answer, never a key.
struct Sequence {
    SequenceEnd end;
    size_t length;     // its bytes: to its final byte, or as far as they go
    size_t final_at;   // when Complete
    size_t number_end; // where the first parameter ends, 0 until it does
    bool report;
    uint8_t parameters; // 0 for no parameter bytes
    uint8_t field;      // of the parameter being read, split by ":"
    unsigned second[2]; // the second parameter (xterm's modifier) and its
                        // first sub-parameter (kitty's event type)
};

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

void read_parameter_byte(Sequence &sequence, unsigned char byte, size_t at) {
    if (sequence.parameters == 0) {
        sequence.parameters = 1;
    }
    if ((byte == ';' || byte == ':') && sequence.number_end == 0) {
        sequence.number_end = at;
    }
    if (byte == ';') {
        ++sequence.parameters;
        sequence.field = 0;
    } else if (byte == ':') {
        ++sequence.field;
    } else if (!is_digit(byte)) {
        sequence.report = true;
    } else if (sequence.parameters == 2 && sequence.field < 2) {
        unsigned &number = sequence.second[sequence.field];
        number = number < LargestNumber ? number * 10 + (byte - '0') : number;
    }
}

// rxvt ends a numbered key with "$" for Shift ("ESC [ 2 $"), an
// intermediate byte by ECMA-48; after one number alone it is a final byte.
bool ends_rxvt_key(const Sequence &sequence, unsigned char byte) {
    return byte == '$' && sequence.parameters == 1 && sequence.number_end == 0 && !sequence.report;
}

// Reads the sequence at bytes, whose ESC and "[" or "O" are known. It holds
// fewer than KeyBytesHeld bytes, or is TooLong at the last of them.
Sequence read_sequence(const unsigned char *bytes, size_t size) {
    Sequence sequence = {};
    sequence.end = SequenceEnd::Open;
    sequence.length = size;
    for (size_t at = 2; at < size; ++at) {
        SequenceByte kind = sequence_byte(bytes[at]);
        if (kind == SequenceByte::Intermediate && ends_rxvt_key(sequence, bytes[at])) {
            kind = SequenceByte::Final;
        }
        switch (kind) {
        case SequenceByte::Final:
            sequence.final_at = at;
            sequence.number_end = sequence.number_end != 0 ? sequence.number_end : at;
            sequence.length = at + 1;
            sequence.end = SequenceEnd::Complete;
            return sequence;
        case SequenceByte::Other:
            sequence.length = at;
            sequence.end = SequenceEnd::Broken;
            return sequence;
        case SequenceByte::Intermediate:
            sequence.report = true;
            break;
        case SequenceByte::Parameter:
            read_parameter_byte(sequence, bytes[at], at);
            break;
        }
        if (at + 1 >= KeyBytesHeld) {
            sequence.length = at; // the last byte held is the rest's first
            sequence.end = SequenceEnd::TooLong;
            return sequence;
        }
    }
    return sequence;
}

// Sequences after ESC "[" known by their final byte and number of
// parameters: whether each is a report, and the bytes after the final byte
// that belong to it.
struct SequenceShape {
    char final;
    uint8_t parameters, bytes_after;
    bool report;
};

const SequenceShape SequenceShapes[] = {
    {'M', 0, 3, true},  // an X10 mouse report: button, column and row, a byte each
    {'M', 3, 0, true},  // a urxvt mouse report: the same in decimal
    {'I', 0, 0, true},  // focus in
    {'O', 0, 0, true},  // focus out
    {'[', 0, 1, false}, // the Linux console's F1 to F5: ESC "[[" and a letter
};

// Takes in the shape's bytes after the final byte; false when they have
// not all come.
bool take_shape(Sequence &sequence, const unsigned char *bytes, size_t size) {
    if (bytes[1] != '[' || sequence.report) {
        return true;
    }
    for (const SequenceShape &shape : SequenceShapes) {
        if (bytes[sequence.final_at] == shape.final && sequence.parameters == shape.parameters) {
            sequence.report = shape.report;
            sequence.length += shape.bytes_after;
            if (sequence.length > size) {
                sequence.length = size;
                sequence.end = SequenceEnd::Open;
                return false;
            }
        }
    }
    return true;
}

// The key of a complete sequence: its text without its modifier, as the
// table has it, looked up. xterm's modifier parameter m (ESC [ 1 ; m A,
// ESC [ 5 ; m ~) is 1 plus a bit each for Shift, Alt and Ctrl, as the
// modifiers here are. rxvt ends a numbered key with "$" for Shift, "^" for
// Ctrl and "@" for both.
KeyDecoding sequence_key(const Sequence &sequence, const unsigned char *bytes, DosKey *key) {
    unsigned modifier = sequence.second[0];
    uint8_t modifiers = modifier > 1 ? static_cast<uint8_t>((modifier - 1) & 7) : 0;
    static const struct {
        char final;
        uint8_t modifiers;
    } RxvtFinals[] = {
        {'$', ShiftModifier}, {'^', CtrlModifier}, {'@', ShiftModifier | CtrlModifier}};
    char final = static_cast<char>(bytes[sequence.final_at]);
    for (const auto &rxvt : RxvtFinals) {
        if (final == rxvt.final && sequence.number_end > 2) {
            final = '~';
            modifiers |= rxvt.modifiers;
        }
    }
    // A 1 alone before a letter is no key number: ESC [ 1 ; 5 A is Ctrl and ESC [ A.
    size_t number_end = sequence.number_end;
    if (final != '~' && number_end == 3 && bytes[2] == '1') {
        number_end = 2;
    }
    char base[KeyBytesHeld + 4];
    size_t after = sequence.length - sequence.final_at - 1;
    memcpy(base, bytes, number_end);
    base[number_end] = final;
    memcpy(base + number_end + 1, bytes + sequence.final_at + 1, after);
    base[number_end + 1 + after] = 0;
    for (size_t i = 0; i < KeySequenceCount; ++i) {
        const KeySequence &row = KeySequences[i];
        if (strcmp(row.sequence, base) == 0) {
            return special(key, scan_for(row.key, row.modifiers | modifiers));
        }
    }
    return special(key, 0);
}

KeyDecoding decode_sequence(KeyDecoder &decoder, const unsigned char *bytes, size_t size,
                            bool more_may_come, DosKey *key, size_t *used) {
    Sequence sequence = read_sequence(bytes, size);
    bool complete = sequence.end == SequenceEnd::Complete && take_shape(sequence, bytes, size);
    if (sequence.end == SequenceEnd::Open && more_may_come) {
        return KeyDecoding::NeedMore;
    }
    *used = sequence.length;
    if (sequence.end == SequenceEnd::TooLong) {
        decoder = KeyDecoder::InSequence; // taken to its final byte as one
    }
    if (sequence.report || (complete && sequence.second[1] == KeyRelease)) {
        return KeyDecoding::Dropped;
    }
    if (complete) {
        return sequence_key(sequence, bytes, key);
    }
    // ESC "[" or ESC "O" and nothing after it: Alt with that key.
    return special(key, size == 2 ? alt_scan_code(static_cast<char>(bytes[1])) : 0);
}

// After ESC, the bytes that open a string: OSC, DCS, APC, PM and SOS.
bool opens_string(unsigned char byte) {
    static const unsigned char Openers[] = {']', 'P', '_', '^', 'X'};
    return memchr(Openers, byte, sizeof Openers) != nullptr;
}

// ESC and one more byte: a sequence, a string, Alt with a key, or the Esc
// key and then something else.
KeyDecoding decode_escape(KeyDecoder &decoder, const unsigned char *bytes, size_t size,
                          bool more_may_come, DosKey *key, size_t *used) {
    if (size == 1) {
        *used = 1;
        return more_may_come ? KeyDecoding::NeedMore : character(key, Esc);
    }
    unsigned char next = bytes[1];
    if (next == '[' || next == 'O') {
        return decode_sequence(decoder, bytes, size, more_may_come, key, used);
    }
    if (opens_string(next) && (size > 2 || more_may_come)) {
        if (size == 2) {
            return KeyDecoding::NeedMore; // else Alt with that key
        }
        decoder = KeyDecoder::InString;
        *used = 2;
        return KeyDecoding::Dropped;
    }
    static const struct {
        unsigned char byte;
        uint8_t scan;
    } AltControls[] = {
        {Del, AltBackspaceScan}, {Bs, AltBackspaceScan}, {Cr, AltEnterScan}, {Tab, AltTabScan}};
    for (const auto &control : AltControls) {
        if (next == control.byte) {
            *used = 2;
            return special(key, control.scan);
        }
    }
    uint8_t scan = alt_scan_code(static_cast<char>(next));
    if (scan != 0) {
        *used = 2;
        return special(key, scan);
    }
    *used = 1;
    return character(key, Esc);
}

// How much of bytes[0, size) the rest of a string or sequence takes. It
// ends (*ended) after a BEL or ST (ESC "\") or its final byte, or before a
// byte that cuts it short: an ESC that begins anything else, or in a
// sequence any byte outside its syntax. Where it goes on past them, the last
// byte is left, so that the wait for more comes before the next bytes: a
// pause in them ends the rest there.
size_t rest_length(KeyDecoder decoder, const unsigned char *bytes, size_t size, bool *ended) {
    *ended = true;
    for (size_t at = 0; at < size; ++at) {
        unsigned char byte = bytes[at];
        if (decoder == KeyDecoder::InSequence) {
            SequenceByte kind = sequence_byte(byte);
            if (kind == SequenceByte::Final || kind == SequenceByte::Other) {
                return kind == SequenceByte::Final ? at + 1 : at;
            }
        } else if (byte == Bel) {
            return at + 1;
        } else if (byte == Esc && at + 1 < size) {
            return bytes[at + 1] == '\\' ? at + 2 : at;
        }
    }
    *ended = false;
    return size - 1;
}

KeyDecoding drop_rest(KeyDecoder &decoder, const unsigned char *bytes, size_t size,
                      bool more_may_come, DosKey *key, size_t *used) {
    bool ended;
    size_t length = rest_length(decoder, bytes, size, &ended);
    if (!ended && length == 0) {
        if (more_may_come) {
            return KeyDecoding::NeedMore;
        }
        ended = true; // a pause: what came of it is dropped
        length = 1;
    }
    if (ended) {
        decoder = KeyDecoder::BetweenKeys;
    }
    if (length == 0) {
        return decode_key(decoder, bytes, size, more_may_come, key, used);
    }
    *used = length;
    return KeyDecoding::Dropped;
}

KeyDecoding decode_utf8(const unsigned char *bytes, size_t size, bool more_may_come, DosKey *key,
                        size_t *used) {
    Utf8Reader reader = {};
    uint32_t code = 0;
    for (size_t i = 0; i < size; ++i) {
        Utf8Step step = read_utf8(reader, bytes[i], &code);
        if (step == Utf8Step::Complete) {
            *used = i + 1;
            unsigned char byte;
            return character(key, cp437_byte(code, &byte) ? byte : '?');
        }
        if (step == Utf8Step::Broken) {
            *used = i > 0 ? i : 1;
            return character(key, '?');
        }
    }
    if (more_may_come) {
        return KeyDecoding::NeedMore;
    }
    *used = size;
    return character(key, '?');
}

} // namespace

KeyDecoding decode_key(KeyDecoder &decoder, const unsigned char *bytes, size_t size,
                       bool more_may_come, DosKey *key, size_t *used) {
    if (decoder != KeyDecoder::BetweenKeys) {
        return drop_rest(decoder, bytes, size, more_may_come, key, used);
    }
    unsigned char byte = bytes[0];
    if (byte == Esc) {
        return decode_escape(decoder, bytes, size, more_may_come, key, used);
    }
    if (byte >= 0x80) {
        return decode_utf8(bytes, size, more_may_come, key, used);
    }
    *used = 1;
    if (byte == Nul) {
        return special(key, CtrlTwoScan); // Ctrl+2 (Ctrl+Space, Ctrl+@)
    }
    return character(key, byte == Del ? static_cast<unsigned char>(Bs) : byte); // Backspace as DEL
}
