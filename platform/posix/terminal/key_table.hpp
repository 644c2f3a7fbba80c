// The keys a terminal sends as escape sequences, and the DOS scan codes of
// special keys, as data (key_table.cpp); key_decoder.cpp reads them.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The scan codes DOS gives for a special key, alone and with each modifier;
// 0 where DOS has none (the plain code is given then).
struct SpecialKey {
    uint8_t plain, shift, ctrl, alt;
};

enum : uint8_t { NoModifier = 0, ShiftModifier = 1, AltModifier = 2, CtrlModifier = 4 };

// A sequence without its modifier parameter, as the decoder writes it for
// comparison: "\x1b[A", "\x1bOP", "\x1b[5~", "\x1b[[A". Some terminals fold
// a modifier into the sequence itself (rxvt's "\x1b[a" for Shift+Up).
struct KeySequence {
    const char *sequence;
    SpecialKey key;
    uint8_t modifiers;
};

extern const KeySequence KeySequences[];
extern const size_t KeySequenceCount;

// The scan code of the key that types an ASCII character on a US keyboard,
// for Alt with that key (sent as ESC and the character); 0 for none.
uint8_t alt_scan_code(char character);
