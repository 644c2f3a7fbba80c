#include <cstring>
#include <gtest/gtest.h>

#include <string>

#include "runtime/runtime.hpp"

namespace {

TEST(ParseLong, ValueAndPositionAfterEndingByte) {
    struct {
        const char *text;
        uint32_t value;
        size_t consumed; // up to and including the byte that ended the digits
    } const cases[] = {
        {"", 0, 1},
        {"  -17x", static_cast<uint32_t>(-17), 6},
        {"+5", 5, 3},
        {"- 5", 0, 2},
        {"--5", 0, 2},
        {"\t5", 0, 1},
        {"007", 7, 4},
        {"12a34", 12, 3},
        {"4294967296", 0, 11},
        {"4294967295", 0xFFFFFFFF, 11},
        {"2147483648", 0x80000000, 11},
        {"-2147483648", 0x80000000, 12},
        {"99999999999", 1215752191, 12},
    };
    for (const auto &c : cases) {
        uint32_t value = 1;
        const char *end = parse_long(c.text, &value);
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(end, c.text + c.consumed) << '"' << c.text << '"';
    }
}

TEST(FormatLong, DigitsAndPositionOfNul) {
    struct {
        uint32_t value;
        const char *text;
    } const cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "10"},
        {100, "100"},
        {1000000000, "1000000000"},
        {1000000001, "1000000001"},
        {4000000000u, "-294967296"},
        {0xFFFFFFFF, "-1"},
        {static_cast<uint32_t>(-10), "-10"},
        {0x7FFFFFFF, "2147483647"},
        {0x80000000, "-2147483648"},
    };
    for (const auto &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        char *end = format_long(c.value, buffer);
        EXPECT_STREQ(buffer, c.text) << c.value;
        EXPECT_EQ(end, buffer + std::strlen(c.text)) << c.value;
        EXPECT_EQ(buffer[12], '#') << "a sign, ten digits and a NUL at most";
    }
}

TEST(NegateLong, TwosComplementWithCarryIntoHighHalf) {
    struct {
        uint32_t value, negated;
    } const cases[] = {
        {0, 0},
        {1, 0xFFFFFFFF},
        {0x80000000, 0x80000000},
        {0x00010000, 0xFFFF0000},
        {0x0000FFFF, 0xFFFF0001},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(negate_long(c.value), c.negated) << std::hex << c.value;
    }
}

} // namespace
