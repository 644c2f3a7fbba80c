#include "platform/posix/console/cp437.hpp"

// Code page 437 as the DOS console shows each byte, byte to Unicode: the
// build makes the table from the data file cp437.tsv.
constinit const uint16_t CodePage437[256] = {
#include "cp437_table.inc"
};

// The keyboard's characters: those of the code page's text range and its
// upper half; the glyphs of the control bytes are not typed.
bool cp437_byte(uint32_t character, unsigned char *byte) {
    if (character >= 0x20 && character < 0x7F) {
        *byte = static_cast<unsigned char>(character);
        return true;
    }
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
        if (CodePage437[code] == character) {
            *byte = static_cast<unsigned char>(code);
            return true;
        }
    }
    return false;
}
