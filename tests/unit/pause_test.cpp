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

} // namespace
