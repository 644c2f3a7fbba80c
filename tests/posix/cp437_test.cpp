#include "platform/posix/cp437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string encoded(unsigned char byte) {
    char out[Cp437MaxBytes];
    return std::string(out, encode_cp437(byte, out));
}

// Spot checks across the code page, from its table of byte and character.
struct Cp437Case {
    unsigned char byte;
    const char *character;
};

const Cp437Case Cp437Cases[] = {
    {0x00, " "},      {0x01, "\u263A"}, {0x07, "\u2022"}, {0x1B, "\u2190"},
    {0x20, " "},      {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"},
    {0x80, "\u00C7"}, {0x9B, "\u00A2"}, {0xB0, "\u2591"}, {0xC9, "\u2554"},
    {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFB, "\u221A"}, {0xFF, "\u00A0"},
};

TEST(Cp437Test, AgreesWithTheCodePage) {
    for (const Cp437Case &c : Cp437Cases) {
        EXPECT_EQ(encoded(c.byte), c.character) << "byte " << int(c.byte);
    }
}

TEST(Cp437Test, EveryByteButNulIsADifferentCharacter) {
    std::set<std::string> characters;
    for (int byte = 1; byte < 256; ++byte) {
        characters.insert(encoded(static_cast<unsigned char>(byte)));
    }
    EXPECT_EQ(characters.size(), 255u);
}

} // namespace
