#include <algorithm>
#include <string>
#include <vector>

#include "pager/pager.hpp"
#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

struct PauseCase {
    const char *name;
    fake::Failures failures;
    std::vector<std::string> calls;
};

void PrintTo(const PauseCase &c, std::ostream *os) {
    *os << c.name;
}

const PauseCase PauseCases[] = {
    {"all_succeed",
     {},
     {"3Ch nul = 5", "45h 1 = 6", "46h 5 1", "02h>nul Strike a key when ready . . .\r\n", "08h",
      "46h 6 1", "3Eh 6", "3Eh 5"}},
    {"create_fails", {.create = true}, {"3Ch nul failed", "45h 1 = 5", "08h", "3Eh 5"}},
    {"duplicate_fails", {.duplicate = true}, {"3Ch nul = 5", "45h 1 failed", "08h", "3Eh 5"}},
    {"force_fails",
     {.force = true},
     {"3Ch nul = 5", "45h 1 = 6", "46h 5 1 failed", "08h", "3Eh 6", "3Eh 5"}},
    {"create_and_duplicate_fail",
     {.create = true, .duplicate = true},
     {"3Ch nul failed", "45h 1 failed", "08h"}},
};

class PauseTest : public ProgramTest, public ::testing::WithParamInterface<PauseCase> {};

// Starts in BIOS mode: the pause writes in DOS mode and puts BIOS mode back.
TEST_P(PauseTest, CallsInOrderAndNothingShown) {
    const PauseCase &c = GetParam();
    fake::platform.failures = c.failures;
    fake::platform.keys = "ab";

    pause_silently();

    EXPECT_EQ(fake::platform.log, c.calls);
    EXPECT_EQ(fake::platform.keys_read, 1u);
    EXPECT_EQ(fake::output("con"), "");
    EXPECT_EQ(fake::row_text(0, 0, 1), ".");
    EXPECT_EQ(OutputMode, BiosOutput);
    EXPECT_EQ(fake::target_of(StandardOutput), "con");
    EXPECT_EQ(fake::open_handles(), (std::vector<Handle>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Failures, PauseTest, ::testing::ValuesIn(PauseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, PauseRestoresDosMode) {
    select_dos_output();
    pause_silently();
    print_text("x");
    EXPECT_EQ(OutputMode, DosOutput);
    EXPECT_EQ(fake::output("con"), "x");
}

// What a pause reads of standard input (the fake's keys, whatever handle 0
// refers to): a key of two characters, 00h and its scan code, whole from the
// keyboard; from anything else one byte, 00h too. A file's information is
// its drive number: a file on B: has bit 0, the console-input bit, set.
struct InputCase {
    const char *name;
    const char *input; // "con", "nul" or a file's path
    std::string keys;
    std::vector<std::string> key_calls;
};

void PrintTo(const InputCase &c, std::ostream *os) {
    *os << c.name;
}

const InputCase InputCases[] = {
    {"keyboard_arrow", "con", bytes("\0Hx"), {"08h", "4400h 0", "08h"}},
    {"keyboard_ctrl_2", "con", bytes("\0\3x"), {"08h", "4400h 0", "08h"}},
    {"keyboard_character", "con", "xy", {"08h"}},
    {"file_on_b", "B:KEYS.KEY", bytes("\0H"), {"08h", "4400h 0"}},
    {"file_on_c", "KEYS.KEY", bytes("\0H"), {"08h", "4400h 0"}},
    {"null_device", "nul", bytes("\0H"), {"08h", "4400h 0"}},
};

class PauseInputTest : public ProgramTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PauseInputTest, TakesOneKeyWhole) {
    const InputCase &c = GetParam();
    std::string input = c.input;
    if (input != "con") {
        fake::platform.entries = {{input, ""}};
        Handle handle;
        bool opened = input == "nul" ? create_file(c.input, AttributeOrdinary, &handle)
                                     : open_file(c.input, AccessRead, &handle);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(force_duplicate_handle(handle, StandardInput));
        ASSERT_TRUE(close_file(handle));
    }
    fake::platform.log.clear();
    fake::platform.keys = c.keys;

    pause_silently();

    auto calls = fake::platform.log;
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string &call) {
                                   return call.rfind("08h", 0) != 0 && call.rfind("4400h", 0) != 0;
                               }),
                calls.end());
    EXPECT_EQ(calls, c.key_calls);
    EXPECT_EQ(fake::target_of(StandardInput), input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, PauseInputTest, ::testing::ValuesIn(InputCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
