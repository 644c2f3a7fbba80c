// UTF-8 as the layer takes it from a file or a keyboard: well-formed, and
// without overlong forms, surrogates, code points above U+10FFFF or the C1
// controls (U+0080 to U+009F, which some terminals obey).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct Utf8Reader {
    unsigned char bytes[4]; // the character read so far
    uint8_t count;
    uint8_t length; // of the character begun
};

enum class Utf8Step : uint8_t {
    Pending,  // the byte is taken; the character goes on
    Complete, // the byte is taken and completes the character
    Broken,   // the byte is not taken: it cannot begin or continue a character
};

// Takes one byte from 80h up. After Broken the bytes read so far are still
// in the reader, for the caller to show as it must; it then clears count.
Utf8Step read_utf8(Utf8Reader &reader, unsigned char byte, uint32_t *character);

enum : size_t { Utf8MaxBytes = 4 };
size_t encode_utf8(uint32_t character, char *out); // writes at most Utf8MaxBytes
