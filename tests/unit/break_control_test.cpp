/*
 * Tests the BREAK command through the DOS calls it makes and the state it leaves. The fake
 * platform logs each call as text, so a case compares the whole log, and with it the order of
 * calls, then the saved and installed interrupt 23h vectors. The last tests cover the handler
 * itself, the message in BIOS mode and the caseless comparison of text.
 */
#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

const std::string SetToIgnore = "25h 23 F000:BEEF"; // fake::HandlerVector
const std::string SetToStart = "25h 23 0456:0123";  // fake::StartBreakVector
// The old vector is read (35h) before the new one is set (25h); the other way round, the old one
// would be lost.
const std::vector<std::string> OffCalls = {"33h set 0", "35h 23", SetToIgnore};
const char BadParameter[] = "*** ERROR *** Bad parameter after BREAK.\r\n";

struct BreakCase {
    const char *name;
    // Run one after another in the same program state, so later ones see what earlier ones saved.
    std::vector<const char *> arguments; // one break_command each
    std::vector<std::string> calls;      // the log, with the messages as 02h entries
    InterruptVector saved;               // SavedBreakVector afterwards
    InterruptVector installed;           // the interrupt 23h vector afterwards
};

// GoogleTest calls this to print a parameter, which would otherwise appear as raw bytes.
void PrintTo(const BreakCase &c, std::ostream *os) {
    *os << c.name;
}

// Takes the first list by value, so OffCalls stays unchanged for the other cases.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string shown(const std::string &message) {
    return "02h>con " + message;
}

// Zero in both parts means that no vector is saved: ON then sets the flag and leaves the vector
// alone.
const InterruptVector None = {0, 0};
const InterruptVector Start = fake::StartBreakVector;
const InterruptVector Ignore = fake::HandlerVector;

// A second OFF only clears the flag again. If it saved the vector once more, it would save the
// ignoring handler over 0456:0123, and ON could no longer restore that. ON empties the saved
// vector after restoring it. The word must match whole, without blanks, and a bad one makes no
// call but the message.
const BreakCase BreakCases[] = {
    {"off_lower_case", {"off"}, OffCalls, Start, Ignore},
    {"off_upper_case", {"OFF"}, OffCalls, Start, Ignore},
    {"off_mixed_case", {"oFf"}, OffCalls, Start, Ignore},
    {"on_with_nothing_saved", {"On"}, {"33h set 1"}, None, Start},
    {"off_then_on_restores",
     {"off", "ON"},
     OffCalls + std::vector<std::string>{"33h set 1", SetToStart},
     None,
     Start},
    {"off_twice_keeps_first_saved",
     {"off", "OFF"},
     OffCalls + std::vector<std::string>{"33h set 0"},
     Start,
     Ignore},
    {"leading_blank", {" off"}, {shown(BadParameter)}, None, Start},
    {"trailing_blank", {"on "}, {shown(BadParameter)}, None, Start},
    {"prefix_of_word", {"of"}, {shown(BadParameter)}, None, Start},
    {"word_and_more", {"offf"}, {shown(BadParameter)}, None, Start},
    {"digit_zero_is_not_letter_o", {"0FF"}, {shown(BadParameter)}, None, Start},
    {"report_on", {""}, {"33h get", shown("BREAK is on\r\n")}, None, Start},
    {"report_after_off",
     {"off", ""},
     OffCalls + std::vector<std::string>{"33h get", shown("BREAK is off\r\n")},
     Start,
     Ignore},
};

class BreakCommandTest : public ProgramTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakCommandTest, CallsAndMessages) {
    const BreakCase &c = GetParam();
    // In DOS mode the messages go through DOS and so appear in the log among the other calls.
    select_dos_output();

    for (const char *argument : c.arguments) {
        break_command(argument);
    }

    EXPECT_EQ(fake::platform.log, c.calls);
    EXPECT_EQ(SavedBreakVector.segment, c.saved.segment);
    EXPECT_EQ(SavedBreakVector.offset, c.saved.offset);
    EXPECT_EQ(fake::platform.break_vector.segment, c.installed.segment);
    EXPECT_EQ(fake::platform.break_vector.offset, c.installed.offset);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arguments, BreakCommandTest, ::testing::ValuesIn(BreakCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, OffInstallsIgnoreCtrlC) {
    break_command("off");
    // The log shows only the vector's address; this checks which function was given as the
    // handler.
    EXPECT_EQ(fake::platform.handler, &ignore_ctrl_c);
    EXPECT_EQ(fake::platform.break_check, 0);
}

TEST_F(ProgramTest, BreakMessageInBiosMode) {
    break_command("");
    // The message is 11 characters long. The dot is the twelfth cell, still holding the screen's
    // initial fill, which shows that nothing was written after "on".
    EXPECT_EQ(fake::row_text(0, 0, 12), "BREAK is on.");
    EXPECT_EQ(fake::platform.screen.row, 1);
    EXPECT_EQ(fake::platform.screen.column, 0);
}

// "@" and "`", "[" and "{", and E9h and C9h differ by 20h just as "A" and "a" do, so folding by
// that bit alone would wrongly make them equal.
TEST(TextEqualNocase, FoldsOnlyLettersAToZ) {
    struct {
        const char *a, *b;
        bool equal;
    } const cases[] = {
        {"", "", true},       {"abc", "ABC", true}, {"aBc", "AbC", true}, {"ab", "abc", false},
        {"abc", "ab", false}, {"@", "`", false},    {"[", "{", false},    {"\xe9", "\xc9", false},
        {"a1", "A1", true},   {"", "a", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text_equal_nocase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';
    }
}

} // namespace
