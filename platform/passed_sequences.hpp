// The escape sequences a text may have the console carry out, and how long a
// sequence may grow: one table for both builds. LEAF.COM's console filter
// passes these to the DOS console device and drops every other sequence
// whole; the POSIX console carries out these on its DOS screen and drops
// every other sequence whole. Both include it, so they cannot disagree.
//
// A sequence is ESC "[", parameter bytes (20h to 3Fh) and a final byte (40h
// to 7Eh). A quote among the parameter bytes opens a string, which holds any
// byte but ESC up to the same quote; strings are never passed. A sequence is
// carried out when its parameter bytes are those of a form of the table with
// its final byte, and within the limits below.
#pragma once

#include <stdint.h>

enum : uint8_t {
    // The most bytes a sequence may hold before its final byte, from its ESC,
    // strings included. The byte that would be one more drops the sequence
    // and shows as text, as does what follows.
    SequenceLimit = 128,
    // The most parameter bytes (between "[" and the final byte) and the most
    // parameters of a sequence that passes. A console keeps a fixed number of
    // parameters (DOSBox ten, and it stores further ones past its table).
    PassedParameterLimit = 16,
    PassedParameterCount = 10,
};

// Controls and bytes from 7Fh up are never part of a sequence outside its
// strings: such a byte drops the sequence and shows as text.
constexpr bool is_text_only(char byte) {
    return static_cast<uint8_t>(byte - 0x20) >= 0x5F;
}

// Any other byte from here up ends a sequence as its final byte.
enum : char { FirstFinal = 0x40 };

constexpr bool is_final(char byte) {
    return !is_text_only(byte) && byte >= FirstFinal;
}

constexpr bool opens_string(char byte) {
    return byte == '"' || byte == '\'';
}

struct PassedForm {
    char prefix;     // its first parameter byte, or 0 for none
    bool separators; // ";" may part numbers; else there is at most one number
    char only;       // the one parameter byte after the prefix, or 0 for any digits
    const char *finals;
};

constexpr PassedForm PassedForms[] = {
    {0, true, 0, "HfABCDsuJKm"}, // cursor position, moves, save, restore; erase; colour
    {'=', false, 0, "hl"},       // video mode or line wrap
    {'?', false, '7', "hl"},     // line wrap
};
