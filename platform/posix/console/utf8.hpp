// UTF-8 as the layer takes it from a file or a keyboard: well-formed, and
// without overlong forms, surrogates, code points above U+10FFFF or the C1
// controls (U+0080 to U+009F, which some terminals obey).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Utf8Reader {
    unsigned char bytes[4]; // the character read so far
    uint8_t count;
    uint8_t state; // what the next byte may be; Utf8Start before a character
    uint32_t code; // the bits of the character read so far
};

enum class Utf8Step : uint8_t {
    Pending,  // the byte is taken; the character goes on
    Complete, // the byte is taken and completes the character
    Broken,   // the byte is not taken: it cannot begin or continue a character
};

// The reader as a table (utf8.cpp): the state after each byte in each state,
// and the bits of the byte that a character keeps, by the state after it.
enum : uint8_t { Utf8Start = 0, Utf8States = 12, Utf8Done = Utf8States, Utf8Broken };
struct Utf8Table {
    uint8_t next[Utf8States][256];
    uint8_t bits[Utf8Broken];
};
extern const Utf8Table Utf8Steps;

// Takes one byte, which a character's first byte can only be from 80h up.
// After Broken the bytes read so far are still in the reader, for the
// caller to show as it must; it then clears the reader (= {}).
inline Utf8Step read_utf8(Utf8Reader &reader, unsigned char byte, uint32_t *character) {
    uint8_t next = Utf8Steps.next[reader.state][byte];
    if (next == Utf8Broken) {
        return Utf8Step::Broken;
    }
    reader.code = reader.code << 6 | (byte & Utf8Steps.bits[next]);
    reader.bytes[reader.count++] = byte;
    if (next != Utf8Done) {
        reader.state = next;
        return Utf8Step::Pending;
    }
    *character = reader.code;
    reader = {};
    return Utf8Step::Complete;
}

enum : size_t { Utf8MaxBytes = 4 };
size_t encode_utf8(uint32_t character, char *out); // writes at most Utf8MaxBytes
