#include "platform/posix/terminal/agreed_widths.hpp"

#include <gtest/gtest.h>

#include "platform/posix/console/char_width.hpp"

namespace {

struct WidthCase {
    uint32_t character;
    bool wide_everywhere;
};

const WidthCase WidthCases[] = {
    {0x4E2D, true},   // an ideograph
    {0x3042, true},   // hiragana
    {0x30A2, true},   // katakana
    {0xD55C, true},   // a Hangul syllable
    {0xFF21, true},   // a fullwidth letter
    {0x3000, true},   // the ideographic space
    {0x20000, true},  // an ideograph of the second plane, in Unicode 3.1
    {0x1F600, false}, // an emoji
    {0x231A, false},  // a watch: two columns wide since Unicode 9
    {0x9FA6, false},  // an ideograph of Unicode 4.1
    {0x2A700, false}, // and of 5.2
    {0x3099, false},  // a combining mark among the kana
    {0x302A, false},  // a tone mark, a combining mark in Unicode 3.2
    {0x2550, false},  // box drawing: one column (two where terminals take ambiguous as wide)
    {'A', false},
};

TEST(AgreedWidthsTest, TheCharactersWideOnEveryTerminal) {
    for (const WidthCase &c : WidthCases) {
        EXPECT_EQ(wide_on_every_terminal(c.character), c.wide_everywhere)
            << std::hex << c.character;
    }
}

TEST(AgreedWidthsTest, AreAllTwoColumnsWideToLeaf) {
    for (uint32_t character = 0; character <= 0x10FFFF; ++character) {
        if (wide_on_every_terminal(character)) {
            ASSERT_EQ(char_width(character), 2) << std::hex << character;
        }
    }
}

} // namespace
