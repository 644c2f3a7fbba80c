#include "platform/posix/console/char_width.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WidthRange {
    uint32_t first, last;
    int width;
};

// The generated ranges themselves, read one after the other.
const WidthRange Ranges[] = {
#include "platform/posix/console/char_widths.inc"
};

// Every character takes the width of the range it stands in, or one column
// between ranges; beyond U+10FFFF there are none.
TEST(CharWidthTest, EveryCharacterTakesTheWidthOfItsRange) {
    std::vector<int> widths(0x110000, 1);
    for (const WidthRange &range : Ranges) {
        for (uint32_t character = range.first; character <= range.last; ++character) {
            widths[character] = range.width;
        }
    }
    for (uint32_t character = 0; character < widths.size(); ++character) {
        ASSERT_EQ(char_width(character), widths[character]) << std::hex << character;
    }
    EXPECT_EQ(char_width(0x110000), -1);
    EXPECT_EQ(char_width(0xFFFFFFFF), -1);
}

struct WidthCase {
    uint32_t character;
    int width;
};

const WidthCase WidthCases[] = {
    {'a', 1},    {0x7F, -1},   {0xE9, 1},      {0x0301, 0},  {0x4E2D, 2}, {0x3042, 2},
    {0xAC00, 2}, {0xFF01, 2},  {0x1F600, 2},   {0x202E, -1}, {0x200D, 0}, {0xFFFE, -1},
    {0x2500, 1}, {0x20000, 2}, {0x10FFFF, -1}, {0xE0001, 0},
};

TEST(CharWidthTest, ColumnsOfCharactersOfEachKind) {
    for (const WidthCase &c : WidthCases) {
        EXPECT_EQ(char_width(c.character), c.width) << std::hex << c.character;
    }
}

} // namespace
