// The view's output: everything a draw sends is put in one buffer and
// written to the terminal in one go, and the terminal's colours and cursor
// are kept as the bytes put so far leave them.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "platform/posix/console/utf8.hpp"
#include "platform/posix/terminal/decimal.hpp"

// The terminal the view draws on, as its output leaves it.
struct TerminalState {
    int fd;
    uint8_t attribute;                  // the terminal's colours now
    unsigned cursor_row, cursor_column; // where the terminal's cursor is
};
extern TerminalState TheTerminal;

// What is put and not sent yet: three objects apart, so that the compiler
// knows a byte written to the buffer leaves the other two as they were.
enum : size_t { ViewOutputSize = 32768 };
extern char Output[ViewOutputSize];
extern size_t OutputSize;
extern size_t BytesPut; // in all, so that a draw can tell whether it put any

// What is put, to the terminal; a failed write is the services' to decide on.
void send_output();

// Room for what one part of a draw may put (a row, the notice, the cursor):
// a part begins with make_room, so that a put need not ask.
enum : size_t { PartRoom = 4096 };
inline void make_room() {
    if (OutputSize + PartRoom > ViewOutputSize) {
        send_output();
    }
}

// The puts are here whole, to be compiled into the loops of a draw that
// call them for every cell and sequence (bench/callgrind_screens.py counts
// what a screen takes). The loops write at the end of the output
// themselves, from output_end, then put what they wrote with put_until.
inline char *output_end() {
    return Output + OutputSize;
}

inline void put_until(char *end) {
    size_t size = static_cast<size_t>(end - output_end());
    OutputSize += size;
    BytesPut += size;
}

inline void put_bytes(const char *bytes, size_t size) {
    char *out = output_end();
    memcpy(out, bytes, size);
    put_until(out + size);
}

inline void put_text(const char *text) {
    size_t size = 0;
    while (text[size] != 0) {
        ++size;
    }
    put_bytes(text, size);
}

inline void put_number(unsigned number) {
    Decimal digits = decimal(number);
    put_bytes(digits.digits(), digits.count);
}

inline void put_utf8(uint32_t character) {
    char *out = output_end();
    put_until(out + encode_utf8(character, out));
}

// The first column is the sequence's own default: ESC[rH.
void put_cursor_position(unsigned row, unsigned column);

// The bytes put_cursor_position puts.
inline unsigned cursor_position_size(unsigned row, unsigned column) {
    size_t size = 3 + decimal(row + 1).count + (column > 0 ? 1 + decimal(column + 1).count : 0);
    return static_cast<unsigned>(size);
}

void change_colours(uint8_t attribute); // from the terminal's to attribute

inline void put_attribute(uint8_t attribute) {
    if (attribute != TheTerminal.attribute) {
        change_colours(attribute);
    }
}
