#include "platform/posix/console/cp437.hpp"

#include <gtest/gtest.h>

#include "platform/posix/console/char_width.hpp"

#include <set>

namespace {

// Spot checks across the code page, from its table of byte and character.
struct Cp437Case {
    unsigned char byte;
    uint32_t character;
};

const Cp437Case Cp437Cases[] = {
    {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x1B, 0x2190}, {0x20, 0x0020}, {0x41, 0x0041},
    {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9B, 0x00A2}, {0xB0, 0x2591}, {0xC9, 0x2554},
    {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xFB, 0x221A}, {0xFF, 0x00A0},
};

TEST(Cp437Test, AgreesWithTheCodePage) {
    for (const Cp437Case &c : Cp437Cases) {
        EXPECT_EQ(cp437_character(c.byte), c.character) << "byte " << int(c.byte);
    }
}

// The whole code page, against references the program does not use: the
// glyphs of the control bytes written out here, ASCII, and the upper half as
// Python's cp437 codec gives it (generated into cp437_upper_half.inc).
const char32_t ControlGlyphs[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"; // 00h to 1Fh
const char32_t DelGlyph = U'⌂';
const uint32_t UpperHalf[] = {
#include "cp437_upper_half.inc"
};
static_assert(sizeof ControlGlyphs / sizeof ControlGlyphs[0] == 0x20 + 1);
static_assert(sizeof UpperHalf / sizeof UpperHalf[0] == 0x80);

uint32_t reference_character(unsigned byte) {
    if (byte < 0x20) {
        return ControlGlyphs[byte];
    }
    if (byte < 0x7F) {
        return byte;
    }
    return byte == 0x7F ? uint32_t{DelGlyph} : UpperHalf[byte - 0x80];
}

TEST(Cp437Test, EveryByteIsTheCharacterOfTheReference) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(cp437_character(static_cast<unsigned char>(byte)), reference_character(byte))
            << "byte " << std::hex << byte;
    }
}

TEST(Cp437Test, EveryByteButNulIsADifferentCharacter) {
    std::set<uint32_t> characters;
    for (int byte = 1; byte < 256; ++byte) {
        characters.insert(cp437_character(static_cast<unsigned char>(byte)));
    }
    EXPECT_EQ(characters.size(), 255u);
}

// The screen stores a run of the code page's characters a column each.
TEST(Cp437Test, EveryGlyphTakesOneColumn) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(char_width(cp437_character(static_cast<unsigned char>(byte))), 1)
            << "byte " << std::hex << byte;
    }
}

TEST(Cp437Test, TypedCharactersComeBackAsTheirBytes) {
    for (int byte = 0x20; byte < 256; ++byte) {
        unsigned char back = 0;
        if (byte == 0x7F) {
            continue; // DEL is a control when typed
        }
        ASSERT_TRUE(cp437_byte(cp437_character(static_cast<unsigned char>(byte)), &back)) << byte;
        EXPECT_EQ(back, byte);
    }
    unsigned char none;
    EXPECT_FALSE(cp437_byte(0x0416, &none)) << "Ж is not in the code page";
    EXPECT_FALSE(cp437_byte(0x263A, &none)) << "control glyphs are not typed";
}

} // namespace
