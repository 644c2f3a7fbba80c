// The DOS console filter: what reaches the console device of the bytes
// written to it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos_filter_capture.hpp"
#include "platform/dos/console_filter.hpp"

#define ESC "\x1b"

namespace {

// The final bytes of the sequences that a console carries out, for a console
// that begins a sequence at every ESC and ends one only at a final byte
// outside its quoted strings, whatever comes between.
std::string carried_out(const std::string &console) {
    std::string finals;
    enum { Text, AfterEsc, Sequence } state = Text;
    char quote = 0;
    for (char byte : console) {
        if (byte == '\x1b') {
            state = AfterEsc;
            quote = 0;
        } else if (state == AfterEsc) {
            state = byte == '[' ? Sequence : Text;
        } else if (state == Sequence && quote != 0) {
            quote = byte == quote ? 0 : quote;
        } else if (state == Sequence && (byte == '"' || byte == '\'')) {
            quote = byte;
        } else if (state == Sequence && byte >= 0x40 && byte <= 0x7E) {
            finals += byte;
            state = Text;
        }
    }
    return finals;
}

std::string rows(int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) {
        text += "row " + std::to_string(row) + "\n\r";
    }
    return text;
}

struct FilterCase {
    const char *name;
    std::string written;
    std::string received;
};

void PrintTo(const FilterCase &c, std::ostream *os) {
    *os << c.name;
}

class ConsoleFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ConsoleFilterTest, ConsoleReceives) {
    const FilterCase &c = GetParam();
    EXPECT_EQ(through_dos_filter(c.written), c.received);
}

#define FILTER_CASES(suite, cases)                                                                 \
    INSTANTIATE_TEST_SUITE_P(suite, ConsoleFilterTest, ::testing::ValuesIn(cases),                 \
                             [](const auto &info) { return std::string(info.param.name); })

// The three ways around the filter that it had, as the pager writes them:
// LF CR ends each row, and the prompt and the clear follow the rows.
const std::string UnclosedRow = ESC "[\"never closed\n\r";
const std::string Prompt = ESC "[25;1HPress any key to continue . . . ";
const FilterCase Faults[] = {
    {"split_sequence_released_by_esc",
     "x" ESC "[6" ESC "[nny\n\r" ESC "[0;68;\"dir\";13" ESC "[np|\n\r", "xny\n\rp|\n\r"},
    {"held_counter_wrap", ESC "[\"" + std::string(65533, 'a') + ESC "[6n\"m",
     std::string(65533 - (SequenceLimit - 3), 'a') + "\"m"},
    {"unclosed_quote", UnclosedRow + rows(2, 24) + Prompt + ESC "[2J",
     rows(2, 24).substr(SequenceLimit - UnclosedRow.size()) + Prompt + ESC "[2J"},
};
FILTER_CASES(Faults, Faults);

// Each sequence the console may carry out passes unchanged.
const FilterCase Passed[] = {
    {"cursor_home", "a" ESC "[Hb", "a" ESC "[Hb"},
    {"cursor_position", "a" ESC "[25;1Hb", "a" ESC "[25;1Hb"},
    {"cursor_position_f", "a" ESC "[1;80fb", "a" ESC "[1;80fb"},
    {"cursor_up", "a" ESC "[3Ab", "a" ESC "[3Ab"},
    {"cursor_down", "a" ESC "[Bb", "a" ESC "[Bb"},
    {"cursor_forward", "a" ESC "[12Cb", "a" ESC "[12Cb"},
    {"cursor_back", "a" ESC "[2Db", "a" ESC "[2Db"},
    {"save_cursor", "a" ESC "[sb", "a" ESC "[sb"},
    {"restore_cursor", "a" ESC "[ub", "a" ESC "[ub"},
    {"clear_screen", "a" ESC "[2Jb", "a" ESC "[2Jb"},
    {"erase_line", "a" ESC "[Kb", "a" ESC "[Kb"},
    {"colour", "a" ESC "[0;1;31mb" ESC "[0m", "a" ESC "[0;1;31mb" ESC "[0m"},
    {"colour_reset_bare", "a" ESC "[mb", "a" ESC "[mb"},
    {"empty_parameters", "a" ESC "[;5Hb", "a" ESC "[;5Hb"},
    {"set_mode", "a" ESC "[=3hb", "a" ESC "[=3hb"},
    {"reset_mode", "a" ESC "[=7lb", "a" ESC "[=7lb"},
    {"wrap_on", "a" ESC "[?7hb", "a" ESC "[?7hb"},
    {"wrap_off", "a" ESC "[?7lb", "a" ESC "[?7lb"},
    {"text_and_high_bytes", "abc\r\n\t\x07\x08\xb0\xff\x7f", "abc\r\n\t\x07\x08\xb0\xff\x7f"},
};
FILTER_CASES(Passed, Passed);

// Every other sequence is dropped whole.
const FilterCase Dropped[] = {
    {"cursor_report", "a" ESC "[6nb", "ab"},
    {"status_report", "a" ESC "[5nb", "ab"},
    {"bare_report", "a" ESC "[nb", "ab"},
    {"key_reassignment", "a" ESC "[65;66pb", "ab"},
    {"reassignment_with_string", "a" ESC "[0;68;\"dir\";13pb", "ab"},
    {"single_quoted_string", "a" ESC "[0;59;'echo p';13pb", "ab"},
    {"other_quote_inside_string", "a" ESC "['\"x';13pb", "ab"},
    {"string_holds_final_bytes", "a" ESC "[0;68;\"m J\";13pb", "ab"},
    {"string_with_passing_final", "a" ESC "[\"x\"mb", "ab"},
    {"unknown_final", "a" ESC "[1ab", "ab"},
    {"delete_line", "a" ESC "[2Mb", "ab"},
    {"printer", "a" ESC "[5ib", "ab"},
    {"other_private_mode", "a" ESC "[?25lb", "ab"},
    {"question_without_seven", "a" ESC "[?hb", "ab"},
    {"question_seventy_seven", "a" ESC "[?77hb", "ab"},
    {"question_with_semicolon", "a" ESC "[?7;1hb", "ab"},
    {"wrap_with_colour_final", "a" ESC "[?7mb", "ab"},
    {"mode_with_colour_final", "a" ESC "[=7mb", "ab"},
    {"mode_with_semicolon", "a" ESC "[=1;2hb", "ab"},
    {"mode_sign_not_first", "a" ESC "[1=2hb", "ab"},
    {"parameters_with_mode_final", "a" ESC "[1;2hb", "ab"},
    {"greater_than", "a" ESC "[>5hb", "ab"},
    {"colon", "a" ESC "[1:2mb", "ab"},
    {"less_than", "a" ESC "[<1mb", "ab"},
    {"intermediate_blank", "a" ESC "[65 ;66pb", "ab"},
    {"intermediate_before_final", "a" ESC "[1 mb", "ab"},
    {"soft_reset", "a" ESC "[!pb", "ab"},
};
FILTER_CASES(Dropped, Dropped);

// ESC with anything but "[", and bytes that cannot be part of a sequence.
const FilterCase Escapes[] = {
    {"esc_and_digit", "a" ESC "7b", "ab"},
    {"esc_and_letter", "a" ESC "Mb", "ab"},
    {"esc_and_blank", "a" ESC " b", "ab"},
    {"esc_and_tilde", "a" ESC "~b", "ab"},
    {"esc_takes_one_byte", "a" ESC "(Bb", "aBb"},
    {"esc_before_line_end", "a" ESC "\n\rb", "a\n\rb"},
    {"esc_before_tab", "a" ESC "\tb", "a\tb"},
    {"esc_before_high_byte",
     "a" ESC "\xb0"
     "b",
     "a\xb0"
     "b"},
    {"esc_before_del",
     "a" ESC "\x7f"
     "b",
     "a\x7f"
     "b"},
    {"esc_esc", "a" ESC ESC "[1mb", "a" ESC "[1mb"},
    {"esc_at_end", "a" ESC, "a"},
    {"sequence_at_end", "a" ESC "[1;2", "a"},
    {"line_end_inside_sequence", ESC "[12\n6n", "\n6n"},
    {"tab_inside_sequence", ESC "[1\tm", "\tm"},
    {"high_byte_inside_sequence", "\xb0\xff" ESC "[\xe0m", "\xb0\xff\xe0m"},
    {"del_inside_sequence", ESC "[1\x7fm", "\x7fm"},
    {"backslash_escape_look_alike", "in text: [6n and p", "in text: [6n and p"},
};
FILTER_CASES(Escapes, Escapes);

// Every ESC begins a sequence afresh: a held part is dropped, never released,
// also from inside a string.
const FilterCase Restarts[] = {
    {"esc_inside_parameters", ESC "[12" ESC "[6nx", "x"},
    {"esc_inside_parameters_then_colour", ESC "[12" ESC "[1mx", ESC "[1mx"},
    {"esc_inside_string", "a" ESC "[0;68;\"m" ESC "[6n J\";13pb", "a J\";13pb"},
    {"esc_inside_string_then_colour", ESC "[\"abc" ESC "[1mX", ESC "[1mX"},
    {"reassignment_split_by_clear", ESC "[0;68;\"di" ESC "[2Jr\";13p", ESC "[2Jr\";13p"},
};
FILTER_CASES(Restarts, Restarts);

// The limits: a held sequence and its strings, the parameters that pass.
const std::string Digits = std::string(PassedParameterLimit, '1');
const std::string Semicolons = std::string(PassedParameterCount - 1, ';');
const std::string FullSequence = ESC "[" + std::string(SequenceLimit - 2, '1');
const std::string ReassignmentStart = ESC "[0;68;\"";
const FilterCase Limits[] = {
    {"parameter_bytes_at_limit", ESC "[" + Digits + "Hx", ESC "[" + Digits + "Hx"},
    {"parameter_bytes_over_limit", ESC "[" + Digits + "1Hx", "x"},
    {"parameters_at_limit", ESC "[" + Semicolons + "mx", ESC "[" + Semicolons + "mx"},
    {"parameters_over_limit", ESC "[" + Semicolons + ";mx", "x"},
    {"final_after_full_sequence", FullSequence + "mx", "x"},
    {"byte_beyond_full_sequence", FullSequence + "2m x", "2m x"},
    {"long_string", "a" + ReassignmentStart + std::string(300, 'd') + "\";13pb",
     "a" + std::string(300 - (SequenceLimit - ReassignmentStart.size()), 'd') + "\";13pb"},
    {"counter_cannot_wrap", ESC "[\"" + std::string(70000, 'a') + ESC "[6n",
     std::string(70000 - (SequenceLimit - 3), 'a')},
};
FILTER_CASES(Limits, Limits);

// Nothing of a sequence shows before its final byte: a reassignment whose
// string runs on over a line end still never reaches the console, not even
// in part.
TEST(ConsoleFilter, HoldsSequenceUntilFinalByte) {
    start_dos_capture();
    EXPECT_EQ(feed_dos_filter(ESC "[0;68;\"line one\n\rline two"), "");
    EXPECT_EQ(feed_dos_filter("\";13p after"), " after");
}

// Bytes that end what is held: ESC bytes wherever they come, the others
// outside strings.
const char *const EscInterruptions[] = {ESC, ESC "[", ESC "[2J", ESC "[0m"};
const char *const TextInterruptions[] = {"\n\r", "\xb0", "\x7f"};

// A sequence broken off at any byte gives the console what the interruption
// and the rest give it alone: the held part is dropped.
TEST(ConsoleFilter, HeldPartIsDroppedAtEveryPosition) {
    const char *const sequences[] = {ESC "[25;1H", ESC "[0;1;31m", ESC "[=7h",
                                     ESC "[?7l",   ESC "[6n",      ESC "[0;68;\"dir\";13p"};
    for (std::string sequence : sequences) {
        size_t string_at = sequence.find('"');
        for (size_t at = 1; at < sequence.size(); ++at) {
            std::vector<std::string> interruptions(std::begin(EscInterruptions),
                                                   std::end(EscInterruptions));
            if (at <= string_at || at > sequence.rfind('"')) {
                interruptions.insert(interruptions.end(), std::begin(TextInterruptions),
                                     std::end(TextInterruptions));
            }
            for (const std::string &interruption : interruptions) {
                SCOPED_TRACE(::testing::PrintToString(sequence) + " broken at " +
                             std::to_string(at) + " by " + ::testing::PrintToString(interruption));
                std::string rest = interruption + sequence.substr(at);
                EXPECT_EQ(through_dos_filter(sequence.substr(0, at) + rest),
                          through_dos_filter(rest));
            }
        }
    }
}

const char *const AllInterruptions[] = {ESC, ESC "[", ESC "[2J", ESC "[0m", "\n\r", "\xb0"};

// However a report or a reassignment is cut up by ESC bytes, sequences and
// line ends, the console never gets one it carries out.
TEST(ConsoleFilter, ReportAndReassignmentNeverFormed) {
    const char *const dangerous[] = {ESC "[6n", ESC "[5n", ESC "[65;66p", ESC "[0;68;\"dir\";13p"};
    for (std::string sequence : dangerous) {
        for (size_t at = 1; at < sequence.size(); ++at) {
            for (size_t second = at; second < sequence.size(); ++second) {
                for (std::string interruption : AllInterruptions) {
                    std::string written = sequence.substr(0, at) + interruption +
                                          sequence.substr(at, second - at) + interruption +
                                          sequence.substr(second);
                    SCOPED_TRACE(::testing::PrintToString(written));
                    std::string finals = carried_out(through_dos_filter(written));
                    EXPECT_EQ(finals.find_first_of("np"), std::string::npos) << finals;
                }
            }
        }
    }
}

} // namespace
