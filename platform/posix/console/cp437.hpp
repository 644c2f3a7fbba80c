// The character set of the DOS console: each byte as the screen shows it.
#pragma once

#include <stdint.h>

// The Unicode character of each byte's glyph (cp437.cpp). Byte 0 shows as a
// blank.
extern const uint16_t CodePage437[256];

inline uint32_t cp437_character(unsigned char byte) {
    return CodePage437[byte];
}

// The byte of a character typed on the keyboard; false when the code page
// has none.
bool cp437_byte(uint32_t character, unsigned char *byte);
