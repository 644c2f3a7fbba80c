#include "platform/posix/console/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Bytes from 80h up and what they read as: the character, or Broken at the
// byte that cannot begin or continue one.
struct Utf8Case {
    std::string bytes;
    uint32_t character; // 0 when broken
    size_t broken_at;
};

Utf8Case valid(std::string bytes, uint32_t character) {
    return {std::move(bytes), character, 0};
}

Utf8Case broken(std::string bytes, size_t at) {
    return {std::move(bytes), 0, at};
}

// The first and last character of every range of lead bytes, and the bytes
// just outside each range of lead and second byte.
const Utf8Case Utf8Cases[] = {
    broken("\x80", 0),
    broken("\xbf", 0),
    broken("\xc0\x80", 0),
    broken("\xc1\xbf", 0), // overlong
    broken("\xc2\x9f", 1), // a C1 control
    valid("\xc2\xa0", 0x00A0),
    valid("\xc2\xbf", 0x00BF),
    broken("\xc2\xc0", 1),
    valid("\xc3\x80", 0x00C0),
    valid("\xdf\xbf", 0x07FF),
    broken("\xdf\xc0", 1),
    broken("\xe0\x9f\x80", 1), // overlong
    valid("\xe0\xa0\x80", 0x0800),
    valid("\xe0\xbf\xbf", 0x0FFF),
    broken("\xe0\xc0\x80", 1),
    valid("\xe1\x80\x80", 0x1000),
    valid("\xec\xbf\xbf", 0xCFFF),
    broken("\xec\xc0\x80", 1),
    valid("\xed\x80\x80", 0xD000),
    valid("\xed\x9f\xbf", 0xD7FF),
    broken("\xed\xa0\x80", 1), // a surrogate
    valid("\xee\x80\x80", 0xE000),
    valid("\xef\xbf\xbf", 0xFFFF),
    broken("\xef\xc0\x80", 1),
    broken("\xf0\x8f\xbf\xbf", 1), // overlong
    valid("\xf0\x90\x80\x80", 0x10000),
    valid("\xf0\xbf\xbf\xbf", 0x3FFFF),
    broken("\xf0\xc0\x80\x80", 1),
    valid("\xf1\x80\x80\x80", 0x40000),
    valid("\xf3\xbf\xbf\xbf", 0xFFFFF),
    broken("\xf3\xc0\x80\x80", 1),
    valid("\xf4\x80\x80\x80", 0x100000),
    valid("\xf4\x8f\xbf\xbf", 0x10FFFF),
    broken("\xf4\x90\x80\x80", 1), // above U+10FFFF
    broken("\xf5\x80\x80\x80", 0),
    broken("\xff", 0),
    // The later bytes: 80h to BFh.
    broken("\xe1\x80\xc0", 2),
    broken("\xf1\x80\x80\xc0", 3),
    valid("\xe1\xbf\x80", 0x1FC0),
};

TEST(Utf8Test, LeadRangesBeginAndEndWhereUnicodeSays) {
    for (const Utf8Case &c : Utf8Cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Utf8Reader reader = {};
        uint32_t character = 0;
        size_t at = 0;
        Utf8Step step = Utf8Step::Pending;
        for (; at < c.bytes.size(); ++at) {
            step = read_utf8(reader, static_cast<unsigned char>(c.bytes[at]), &character);
            if (step != Utf8Step::Pending) {
                break;
            }
        }
        if (c.character == 0) {
            EXPECT_EQ(step, Utf8Step::Broken);
            EXPECT_EQ(at, c.broken_at);
        } else {
            EXPECT_EQ(step, Utf8Step::Complete);
            EXPECT_EQ(at + 1, c.bytes.size());
            EXPECT_EQ(character, c.character);
        }
    }
}

TEST(Utf8Test, EncodingGivesTheBytesBack) {
    for (const Utf8Case &c : Utf8Cases) {
        if (c.character != 0) {
            char bytes[Utf8MaxBytes];
            EXPECT_EQ(std::string(bytes, encode_utf8(c.character, bytes)), c.bytes);
        }
    }
}

} // namespace
