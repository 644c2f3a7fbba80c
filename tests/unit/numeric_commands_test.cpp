/*
 * Passes numbers written as text to three commands and compares the outcome: the escape sequence
 * sent, the stored attribute or the exit code. Tables hold the input beside the expected result,
 * and the loops reset what a previous row could have left behind.
 */
#include <string>

#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

TEST_F(ProgramTest, PositionCursorNormalisesItsTexts) {
    // Reading stops at the first byte that is no digit, so "12abc" gives 12 and "x" gives 0.
    // 4294967296 is 2 to the power 32 and comes out as 0.
    struct {
        const char *row, *column;
        const char *printed;
    } const cases[] = {
        {"25", "1", "\x1b[25;1H"},
        {" 7", "-3", "\x1b[7;-3H"},
        {"x", "", "\x1b[0;0H"},
        {"+007", "12abc", "\x1b[7;12H"},
        {"4294967296", "-0", "\x1b[0;0H"},
        {"12345", "1234", "\x1b[12345;1234H"},
        {"-1234", "1234", "\x1b[-1234;1234H"},
        // the longest numbers there are, both at once, are sent whole
        {"1", "1000000000", "\x1b[1;1000000000H"},
        {"-2147483648", "-2147483648", "\x1b[-2147483648;-2147483648H"},
    };
    for (const auto &c : cases) {
        fake::reset();
        select_dos_output();
        position_cursor(c.row, c.column);
        EXPECT_EQ(fake::output("con"), c.printed) << '"' << c.row << "\", \"" << c.column << '"';
    }
}

TEST_F(ProgramTest, PositionCursorInBiosMode) {
    // SetUp leaves BIOS mode on, where the one-based 5 and 10 become the zero-based 4 and 9.
    position_cursor("5", "10");
    EXPECT_EQ(fake::platform.screen.row, 4);
    EXPECT_EQ(fake::platform.screen.column, 9);
}

TEST_F(ProgramTest, SetTextAttributeTakesLowByte) {
    struct {
        const char *text;
        // 300 is 256 + 44, so 44 remains; -1 becomes 255.
        uint8_t attribute;
    } const cases[] = {{"30", 30}, {"300", 44}, {"-1", 255}, {"", 0}, {" 0x1F", 0}, {"+15", 15}};
    for (const auto &c : cases) {
        // Starting from 7 makes a call that stores nothing fail, even for the empty text, which
        // must give 0.
        TextAttribute = 7;
        set_text_attribute(c.text);
        EXPECT_EQ(TextAttribute, c.attribute) << '"' << c.text << '"';
    }
}

TEST_F(ProgramTest, ExitWithTextCodeTakesLowByte) {
    struct {
        const char *text;
        int code;
    } const cases[] = {{"", 0}, {"300", 44}, {"256", 0}, {"-1", 255}, {"  7", 7}, {"x9", 0}};
    for (const auto &c : cases) {
        auto code = fake::run_to_terminate([&] { exit_with_text_code(c.text); });
        EXPECT_EQ(code, c.code) << '"' << c.text << '"';
    }
}

} // namespace
