// The state of the DOS console device (console_device.cpp and its commands,
// console_commands.cpp): what was written to it and not yet carried out, the
// character sets, the parser of its sequences, and what the sequences set.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/sequence_parser.hpp"
#include "platform/posix/console/utf8.hpp"

constexpr size_t CutRowWordBits = 64;

struct ConsoleState {
    size_t kept_size; // the bytes of ConsoleKept written to the console
    // The line feeds kept that end a row the program cut, one bit a byte.
    uint64_t cut_rows[ConsoleKeptLimit / CutRowWordBits];
    bool any_cut_row;
    // A character of bytes from 80h up, begun and not yet complete. It can be
    // cut by the end of a row that the program cut, so it waits through the
    // bytes below 80h that follow, up to the end of a line.
    Utf8Reader held;
    bool screen_is_utf8;
    SequenceParser parser;
    // The attribute the console erases in and, once a rendition is selected,
    // writes text in, a reset included; before that, text takes the
    // attribute of its cell, as the BIOS writes it. And whether a character
    // in the last column moves the cursor to the next line.
    uint8_t attribute;
    bool coloured;
    bool line_wrap;
    uint8_t saved_row, saved_column; // the cursor as ESC "[s" saved it
};

extern ConsoleState Console;

// Carries out a sequence the table passes on DosScreen; false for one the
// console has no command for (none of the table's).
bool carry_out_sequence(const ConsoleSequence &sequence);
