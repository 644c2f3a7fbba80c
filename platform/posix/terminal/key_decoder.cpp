#include "platform/posix/terminal/key_decoder.hpp"

#include <string.h>

#include "platform/passed_sequences.hpp"
#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/utf8.hpp"
#include "platform/posix/terminal/key_table.hpp"

namespace {

enum : unsigned char { Nul = 0, Bs = 8, Tab = 9, Cr = 13, Esc = 27, Del = 127 };
enum : uint8_t {
    CtrlTwoScan = 0x03,
    AltBackspaceScan = 0x0E,
    AltEnterScan = 0x1C,
    AltTabScan = 0xA5
};
enum : size_t { KeySequenceLimit = 32 };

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

// A sequence as the terminal sent it: ESC, "[" or "O", parameters and a
// final byte, or ESC "[[" and a letter (the Linux console's function keys).
struct Sequence {
    size_t length;
    char base[KeySequenceLimit + 1]; // without its modifier, as the table has it
    uint8_t modifiers;
};

enum class SequenceEnd : uint8_t { Complete, Open, Broken };

bool is_parameter(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || byte == ';';
}

void copy_base(Sequence &sequence, const unsigned char *bytes, size_t length, char final) {
    memcpy(sequence.base, bytes, length);
    sequence.base[length] = final;
    sequence.base[length + 1] = 0;
}

// xterm's modifier parameter m (ESC [ 1 ; m A, ESC [ 5 ; m ~) is 1 plus a
// bit each for Shift, Alt and Ctrl, as the modifiers here are. rxvt ends a
// numbered key with "$" for Shift, "^" for Ctrl and "@" for both.
void strip_modifier(Sequence &sequence, const unsigned char *bytes, size_t final_at) {
    size_t semicolon = 2;
    while (semicolon < final_at && bytes[semicolon] != ';') {
        ++semicolon;
    }
    unsigned modifier = 0;
    for (size_t i = semicolon + 1; i < final_at && modifier < 100; ++i) {
        modifier = bytes[i] == ';' ? 0 : modifier * 10 + static_cast<unsigned>(bytes[i] - '0');
    }
    sequence.modifiers = modifier > 1 ? static_cast<uint8_t>((modifier - 1) & 7) : 0;
    static const struct {
        char final;
        uint8_t modifiers;
    } RxvtFinals[] = {
        {'$', ShiftModifier}, {'^', CtrlModifier}, {'@', ShiftModifier | CtrlModifier}};
    char final = static_cast<char>(bytes[final_at]);
    for (const auto &rxvt : RxvtFinals) {
        if (final == rxvt.final && semicolon > 2) {
            final = '~';
            sequence.modifiers |= rxvt.modifiers;
        }
    }
    // A 1 alone before a letter is no key number: ESC [ 1 ; 5 A is Ctrl and ESC [ A.
    size_t number_end = semicolon;
    if (final != '~' && number_end == 3 && bytes[2] == '1') {
        number_end = 2;
    }
    copy_base(sequence, bytes, number_end, final);
}

// Reads the sequence at bytes, whose ESC and "[" or "O" are known. Broken: a
// byte that cannot belong to it came, or it grew too long; it ends there.
SequenceEnd read_sequence(const unsigned char *bytes, size_t size, Sequence &sequence) {
    sequence = {};
    if (bytes[1] == '[' && size > 2 && bytes[2] == '[') {
        if (size == 3) {
            return SequenceEnd::Open;
        }
        char final = static_cast<char>(bytes[3]);
        sequence.length = is_final(final) ? 4 : 3;
        copy_base(sequence, bytes, 3, final);
        return is_final(final) ? SequenceEnd::Complete : SequenceEnd::Broken;
    }
    for (size_t at = 2; at < size; ++at) {
        if (is_final(static_cast<char>(bytes[at])) || bytes[at] == '$') {
            sequence.length = at + 1;
            strip_modifier(sequence, bytes, at);
            return SequenceEnd::Complete;
        }
        if (!is_parameter(bytes[at]) || at + 1 >= KeySequenceLimit) {
            sequence.length = at;
            return SequenceEnd::Broken;
        }
    }
    return SequenceEnd::Open;
}

KeyDecoding decode_sequence(const unsigned char *bytes, size_t size, bool more_may_come,
                            DosKey *key, size_t *used) {
    Sequence sequence;
    switch (read_sequence(bytes, size, sequence)) {
    case SequenceEnd::Open:
        if (more_may_come) {
            return KeyDecoding::NeedMore;
        }
        *used = size;
        // ESC "[" or ESC "O" and nothing after it: Alt with that key.
        return special(key, size == 2 ? alt_scan_code(static_cast<char>(bytes[1])) : 0);
    case SequenceEnd::Broken:
        *used = sequence.length;
        return special(key, 0);
    case SequenceEnd::Complete:
        break;
    }
    *used = sequence.length;
    for (size_t i = 0; i < KeySequenceCount; ++i) {
        const KeySequence &row = KeySequences[i];
        if (strcmp(row.sequence, sequence.base) == 0) {
            return special(key, scan_for(row.key, row.modifiers | sequence.modifiers));
        }
    }
    return special(key, 0);
}

// ESC and one more byte: a sequence, Alt with a key, or the Esc key and
// then something else.
KeyDecoding decode_escape(const unsigned char *bytes, size_t size, bool more_may_come, DosKey *key,
                          size_t *used) {
    if (size == 1) {
        *used = 1;
        return more_may_come ? KeyDecoding::NeedMore : character(key, Esc);
    }
    unsigned char next = bytes[1];
    if (next == '[' || next == 'O') {
        return decode_sequence(bytes, size, more_may_come, key, used);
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

KeyDecoding decode_key(const unsigned char *bytes, size_t size, bool more_may_come, DosKey *key,
                       size_t *used) {
    unsigned char byte = bytes[0];
    if (byte == Esc) {
        return decode_escape(bytes, size, more_may_come, key, used);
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
