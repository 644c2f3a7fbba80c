// The DOS console filter: what reaches the console device of the bytes
// written to it.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/dos/console_filter.hpp"

namespace {

std::string Console;

std::string through_filter(std::string_view bytes) {
    reset_console_filter();
    Console.clear();
    for (char byte : bytes) {
        filter_console_byte(byte);
    }
    return Console;
}

struct FilterCase {
    const char *name;
    std::string_view written;
    std::string_view received;
};

const FilterCase FilterCases[] = {
    {"plain_text", "abc\r\n", "abc\r\n"},
    {"colour_passes", "a\x1b[0;1;31mb\x1b[0m", "a\x1b[0;1;31mb\x1b[0m"},
    {"cursor_move_passes", "\x1b[25;1HP", "\x1b[25;1HP"},
    {"clear_passes", "\x1b[2J", "\x1b[2J"},
    {"cursor_report_dropped", "a\x1b[6nb", "ab"},
    {"status_report_dropped", "a\x1b[5nb", "ab"},
    {"key_reassignment_dropped", "a\x1b[65;66pb", "ab"},
    {"reassignment_with_string_dropped", "a\x1b[0;68;\"dir\";13pb", "ab"},
    {"string_may_hold_final_bytes", "a\x1b[0;68;\"m\x1b[6n J\";13pb", "ab"},
    {"single_quoted_string", "a\x1b[0;59;'echo p';13pb", "ab"},
    {"other_quote_inside_string", "a\x1b['\"x';13pb", "ab"},
    {"string_then_other_final_passes", "\x1b[\"x\"mz", "\x1b[\"x\"mz"},
    {"lone_esc_passes",
     "a\x1b"
     "b",
     "a\x1b"
     "b"},
    {"esc_esc", "\x1b\x1b[6n", "\x1b"},
    {"new_esc_ends_sequence", "\x1b[12\x1b[6nx", "\x1b[12x"},
    {"control_byte_ends_sequence", "\x1b[12\n6n", "\x1b[12\n6n"},
    {"letter_ends_sequence", "\x1b[1ap", "\x1b[1ap"},
    {"private_parameters_held", "\x1b[?7h\x1b[=1p", "\x1b[?7h"},
    {"blanks_are_part_of_sequence", "\x1b[65 ;66pz", "z"},
    {"bytes_above_127_pass", "\xb0\xff\x1b[\xe0", "\xb0\xff\x1b[\xe0"},
};

void PrintTo(const FilterCase &c, std::ostream *os) {
    *os << c.name;
}

class ConsoleFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ConsoleFilterTest, ConsoleReceives) {
    const FilterCase &c = GetParam();
    EXPECT_EQ(through_filter(c.written), c.received);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ConsoleFilterTest, ::testing::ValuesIn(FilterCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Nothing of a sequence shows before its final byte: a reassignment that
// ends on a later row still never reaches the console, not even in part.
TEST(ConsoleFilter, HoldsSequenceUntilFinalByte) {
    reset_console_filter();
    Console.clear();
    for (char byte : std::string_view("\x1b[0;68;\"line one\n\rline two")) {
        filter_console_byte(byte);
    }
    EXPECT_EQ(Console, "");
    for (char byte : std::string_view("\";13p after")) {
        filter_console_byte(byte);
    }
    EXPECT_EQ(Console, " after");
}

TEST(ConsoleFilter, SequenceFillingTheBufferPasses) {
    std::string sequence = "\x1b[" + std::string(HeldSequenceLimit - 3, '1') + "m";
    ASSERT_EQ(sequence.size(), HeldSequenceLimit);
    EXPECT_EQ(through_filter(sequence + "x"), sequence + "x");
}

TEST(ConsoleFilter, SequenceOutgrowingTheBufferIsDropped) {
    std::string sequence = "\x1b[" + std::string(HeldSequenceLimit - 2, '1') + "m";
    EXPECT_EQ(through_filter(sequence + "x"), "x");
    std::string reassignment = "\x1b[0;68;\"" + std::string(300, 'd') + "\";13p";
    EXPECT_EQ(through_filter("a" + reassignment + "b"), "ab");
}

} // namespace

void pass_to_console(char byte) {
    Console += byte;
}
