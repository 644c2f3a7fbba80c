#include "platform/posix/console_filter.hpp"
#include "platform/posix/cp437.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdint.h>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

#define ESC "\x1b"

namespace {

// Feeds input one byte per call, as the console gets it, then ends the output.
std::string filter(const std::string &input) {
    std::string output;
    char buffer[ConsoleFilterMaxOutput];
    for (unsigned char byte : input) {
        size_t length = filter_console_byte(byte, buffer);
        EXPECT_LE(length, ConsoleFilterMaxOutput);
        output.append(buffer, length);
    }
    return output.append(buffer, flush_console_filter(buffer));
}

void feed_without_flush(const std::string &input) {
    char buffer[ConsoleFilterMaxOutput];
    for (unsigned char byte : input) {
        filter_console_byte(byte, buffer);
    }
}

std::string cp437(unsigned char byte) {
    char out[Cp437MaxBytes];
    return std::string(out, encode_cp437(byte, out));
}

struct FilterCase {
    const char *name;
    std::string input;
    std::string output;
};

// What a filter as new makes of a clear, text and a character: a pending state
// left over from a case would change it.
const std::string Probe = "A" ESC "[2J"
                          "\xC3\xA9";
const std::string ProbeOutput = "A" ESC "[2J" ESC "[H"
                                "\u00E9";

void check(const FilterCase (&cases)[], size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const FilterCase &c = cases[i];
        SCOPED_TRACE(c.name);
        reset_console_filter();
        EXPECT_EQ(filter(c.input), c.output);
        EXPECT_EQ(filter(Probe), ProbeOutput) << "the end of output leaves the filter as new";
        feed_without_flush(c.input);
        reset_console_filter();
        EXPECT_EQ(filter(Probe), ProbeOutput) << "a reset forgets what is pending";
    }
}

template <size_t N> void check(const FilterCase (&cases)[N]) {
    check(cases, N);
}

// The limits the filter documents: bytes a string may hold, bytes between
// "[" and the final byte, parameter bytes a passed sequence may hold, and
// intermediates after a bare ESC.
const size_t StringCap = 512;
const size_t CsiCap = 256;
const size_t PassedParameterBytes = 64;
const size_t EscapeIntermediateCap = 8;

const FilterCase Swallowed[] = {
    {"cursor report",
     "a" ESC "[6n"
     "b",
     "ab"},
    {"status report", ESC "[5n", ""},
    {"identification", ESC "[c" ESC "[0c" ESC "[>c" ESC "[=c", ""},
    {"key reassignment", ESC "[\"dir\";13p", ""},
    {"key reassignment of F1",
     ESC "[0;59;\"dir a:\";13p"
         "x",
     "x"},
    {"final bytes inside quotes",
     ESC "[\"pm\"p"
         "x",
     "x"},
    {"single quotes holding ;",
     ESC "[0;';dir a:';13p"
         "x",
     "x"},
    {"quote after digits is an intermediate",
     ESC "[61\"p"
         "x",
     "x"},
    {"clipboard ended by BEL",
     ESC "]52;c;aGVsbG8=\a"
         "x",
     "x"},
    {"clipboard ended by ESC \\",
     ESC "]52;c;aGVsbG8=" ESC "\\"
         "x",
     "x"},
    {"window title",
     ESC "]0;title\a" ESC "]2;title" ESC "\\"
         "x",
     "x"},
    {"DCS request",
     ESC "P$q\"p" ESC "\\"
         "x",
     "x"},
    {"DCS holding line ends",
     ESC "Pq#0;2;0;0;0\n#0~~\n-" ESC "\\"
         "x",
     "x"},
    {"APC, PM and SOS",
     ESC "_a\a" ESC "^b" ESC "\\" ESC "Xc" ESC "\\"
         "x",
     "x"},
    {"string ended by another sequence", ESC "]0;title" ESC "[H", ESC "[H"},
    {"mouse reporting", ESC "[?1000h" ESC "[?1006h", ""},
    {"hide cursor", ESC "[?25l", ""},
    {"private wrap mode", ESC "[?7l", ""},
    {"window operations", ESC "[8;100;300t" ESC "[21t" ESC "[14t", ""},
    {"scroll-back erase", ESC "[3J", ""},
    {"erase beyond 2", ESC "[5K" ESC "[2;1J", ""},
    {"sub-parameters", ESC "[38:5:1m", ""},
    {"intermediates", ESC "[2 q" ESC "[!p" ESC "[?2026$p", ""},
    {"u with parameters", ESC "[1u" ESC "[=1;1u" ESC "[>1u" ESC "[?u" ESC "[;u", ""},
    {"s with parameters", ESC "[1;80s", ""},
    {"too many parameters",
     ESC "[1;2;3H" ESC "[1;2A" ESC "["
         "1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"
         "m",
     ""},
    {"numbers above their bound", ESC "[10000A" ESC "[256m" ESC "[99999999999999999999H", ""},
    {"other CSI", ESC "[2L" ESC "[5@" ESC "[1;24r" ESC "[4h", ""},
    {"unknown screen modes", ESC "[=25h" ESC "[=7m" ESC "[=7;1h" ESC "[=?7h", ""},
    {"minus sign", ESC "[7;-3H", ""},
    {"single-byte CSI",
     "\x9B"
     "6n",
     "\u00A2"
     "6n"},
    {"UTF-8 CSI",
     "\xC2\x9B"
     "6n",
     "\u252C\u00A2"
     "6n"},
    {"ENQ", "\x05", "\u2663"},
};

const FilterCase Passed[] = {
    {"home", ESC "[H", ESC "[H"},
    {"positions", ESC "[25;1H" ESC "[5;10f" ESC "[;5H" ESC "[0;0H",
     ESC "[25;1H" ESC "[5;10f" ESC "[;5H" ESC "[0;0H"},
    {"moves", ESC "[A" ESC "[3B" ESC "[12C" ESC "[9999D",
     ESC "[A" ESC "[3B" ESC "[12C" ESC "[9999D"},
    {"save and restore", ESC "[s" ESC "[u", ESC "[s" ESC "[u"},
    {"clear homes the cursor",
     "x" ESC "[2J"
     "y",
     "x" ESC "[2J" ESC "[H"
     "y"},
    {"clear with a leading zero", ESC "[02J", ESC "[2J" ESC "[H"},
    {"partial erase", ESC "[J" ESC "[0J" ESC "[1J" ESC "[K" ESC "[1K" ESC "[2K",
     ESC "[J" ESC "[0J" ESC "[1J" ESC "[K" ESC "[1K" ESC "[2K"},
    {"renditions", ESC "[0;1;31m" ESC "[m" ESC "[38;5;255m",
     ESC "[0;1;31m" ESC "[m" ESC "[38;5;255m"},
    {"sixteen renditions", ESC "[1;2;3;4;5;7;8;0;30;31;32;33;34;35;36;37m",
     ESC "[1;2;3;4;5;7;8;0;30;31;32;33;34;35;36;37m"},
    {"wrap on", ESC "[=7h", ESC "[?7h"},
    {"wrap off", ESC "[=7l", ESC "[?7l"},
    {"video mode set clears and homes", ESC "[=3h" ESC "[=19l" ESC "[=h",
     ESC "[2J" ESC "[H" ESC "[2J" ESC "[H" ESC "[2J" ESC "[H"},
    {"a screen of the pager",
     ESC "[2J"
         "line\n\r" ESC "[25;1H"
         "Press any key",
     ESC "[2J" ESC "[H"
         "line\n\r" ESC "[25;1H"
         "Press any key"},
};

const FilterCase Limits[] = {
    {"string at its cap",
     ESC "]" + std::string(StringCap, 'a') +
         "\a"
         "b",
     "b"},
    {"string past its cap", ESC "]" + std::string(StringCap, 'a') + "visible", "visible"},
    {"string unterminated at the end", "a" ESC "]0;title", "a"},
    {"CSI at its cap",
     ESC "[" + std::string(CsiCap, '1') +
         "m"
         "x",
     "x"},
    {"CSI past its cap", ESC "[" + std::string(CsiCap + 1, '1') + "m", "1m"},
    {"longest parameters that pass", ESC "[" + std::string(PassedParameterBytes - 1, '0') + "1m",
     ESC "[" + std::string(PassedParameterBytes - 1, '0') + "1m"},
    {"parameters too long to pass", ESC "[" + std::string(PassedParameterBytes, '0') + "1m", ""},
    {"quote closed at the cap",
     ESC "[\"" + std::string(CsiCap - 2, 'a') +
         "\"p"
         "x",
     "x"},
    {"runaway quote", ESC "[\"" + std::string(CsiCap + 44, 'a'), std::string(45, 'a')},
    {"unclosed quote ends at the line end", ESC "[\"dir\r\nnext", "\r\nnext"},
    {"intermediates past their cap", ESC + std::string(EscapeIntermediateCap + 1, '(') + "B", "(B"},
    {"CSI unterminated at the end", "a" ESC "[12", "a"},
    {"ESC at the end", "a" ESC, "a"},
};

const FilterCase EscapeAndControls[] = {
    {"reset and cursor save",
     ESC "c" ESC "7" ESC "8" ESC "=" ESC ">"
         "x",
     "x"},
    {"character sets and alignment",
     ESC "(0" ESC ")B" ESC "#8"
         "x",
     "x"},
    {"lone terminator",
     ESC "\\"
         "x",
     "x"},
    {"ESC before a line end",
     "a" ESC "\r\n"
     "b",
     "a\r\nb"},
    {"ESC before a control shown", ESC "\x01", "\u263A"},
    {"ESC before DEL", ESC "\x7F", "\u2302"},
    {"ESC before ESC", ESC ESC "[H", ESC "[H"},
    {"ESC before UTF-8", ESC "\xC3\xA9", "\u00E9"},
    {"line end inside CSI", ESC "[12\nA", "\nA"},
    {"ESC inside CSI", ESC "[5" ESC "[2J", ESC "[2J" ESC "[H"},
    {"character inside CSI", ESC "[1\xC3\xA9", "\u00E9"},
    {"line end after an intermediate", ESC "(\n", "\n"},
    {"controls that act", "\a\b\t\n\r", "\a\b\t\n\r"},
    {"controls shown", "\0\x01\x05\x0B\x0C\x0E\x1A\x1F"s,
     " \u263A\u2663\u2642\u2640\u266B\u2192\u25BC"},
    {"DEL", "\x7F", "\u2302"},
};

const FilterCase Charset[] = {
    {"box drawing", "\xC9\xCD\xBB", "\u2554\u2550\u2557"},
    {"shading", "\xDB\xDB\xB2\xB1\xB0", "\u2588\u2588\u2593\u2592\u2591"},
    {"a run that is UTF-8 throughout passes", "\xCD\xBB", "\u037B"},
    {"smiley", "\x01", "\u263A"},
    {"DEL", "\x7F", "\u2302"},
    {"UTF-8 passes", "caf\xC3\xA9", "caf\u00E9"},
    {"four-byte UTF-8 passes", "\xF0\x9F\x98\x80", "\U0001F600"},
    {"invalid byte inside UTF-8 text", "\xC3\xA9 \x81 \xC3\xA9", "\u00E9 \u00FC \u00E9"},
    {"invalid byte ends the UTF-8 of its run", "\xC3\xA9\x81\xC3\xA9", "\u00E9\u00FC\u251C\u2310"},
    {"C1 control", "\xC2\x9B", "\u252C\u00A2"},
    {"overlong", "\xC0\x80", "\u2514\u00C7"},
    {"overlong of three bytes", "\xE0\x80\x80", "\u03B1\u00C7\u00C7"},
    {"surrogate", "\xED\xA0\x80", "\u03C6\u00E1\u00C7"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\u2320\u00C9\u00C7\u00C7"},
    {"truncated at the end", "\xE2\x94", "\u0393\u00F6"},
    {"broken off by text",
     "\xE2\x94"
     "A",
     "\u0393\u00F6"
     "A"},
    {"broken off by ESC", "\xC3" ESC "[H", "\u251C" ESC "[H"},
    {"broken off by a new lead", "\xC3\xC3\xA9", "\u251C\u251C\u2310"},
    {"broken off by a blank", "\xC3 \xC3\xA9", "\u251C \u00E9"},
    {"broken off after two of four", "\xF0\x9F\n", "\u2261\u0192\n"},
    {"byte FF", "\xFF", "\u00A0"},
};

TEST(ConsoleFilterTest, SwallowsWhatTheDosConsoleDoesNotShow) {
    check(Swallowed);
}

TEST(ConsoleFilterTest, PassesTheDisplaySequencesWithTheirDosMeaning) {
    check(Passed);
}

TEST(ConsoleFilterTest, GivesUpRunawaySequences) {
    check(Limits);
}

TEST(ConsoleFilterTest, NeverLosesALineEndWithAnEsc) {
    check(EscapeAndControls);
}

TEST(ConsoleFilterTest, ShowsBytesThatAreNotUtf8AsCodePage437) {
    check(Charset);
}

TEST(ConsoleFilterTest, ShowsEveryOtherControlAsCodePage437) {
    const std::string acting = "\a\b\t\n\r\x1b";
    for (int byte = 0; byte < 0x20; ++byte) {
        if (acting.find(static_cast<char>(byte)) == std::string::npos) {
            reset_console_filter();
            EXPECT_EQ(filter(std::string(1, static_cast<char>(byte))), cp437(byte)) << byte;
        }
    }
}

TEST(ConsoleFilterTest, PendingStateLivesBetweenCalls) {
    const std::vector<std::pair<unsigned char, std::string>> calls = {
        {0x1B, ""}, {'[', ""},        {'2', ""},  {'J', ESC "[2J" ESC "[H"}, {0xE2, ""},
        {0x94, ""}, {0x80, "\u2500"}, {0xC3, ""}, {'\n', "\u251C\n"},
    };
    reset_console_filter();
    char buffer[ConsoleFilterMaxOutput];
    for (const auto &[byte, output] : calls) {
        EXPECT_EQ(std::string(buffer, filter_console_byte(byte, buffer)), output) << int(byte);
    }
}

// A strict UTF-8 decoder: the length of the sequence at s[at], 0 if invalid.
size_t decode_utf8(const std::string &s, size_t at, uint32_t &code) {
    static const uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    unsigned char lead = s[at];
    size_t length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length == 0 || lead >= 0xF8 || at + length > s.size()) {
        return 0;
    }
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = s[at + i];
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = code << 6 | (next & 0x3F);
    }
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < Smallest[length] || code > 0x10FFFF || surrogate ? 0 : length;
}

// The length of the sequence that passed at s[at] (an ESC), 0 if none could.
size_t passed_sequence_length(const std::string &s, size_t at) {
    if (s.compare(at, 5, ESC "[?7h") == 0 || s.compare(at, 5, ESC "[?7l") == 0) {
        return 5;
    }
    if (s.compare(at, 2, ESC "[") != 0) {
        return 0;
    }
    size_t end = s.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos) {
        return 0;
    }
    std::string finals = end == at + 2 ? "HfABCDJKmsu" : "HfABCDJKm";
    return finals.find(s[end]) == std::string::npos ? 0 : end + 1 - at;
}

::testing::AssertionResult is_safe_for_a_terminal(const std::string &out) {
    const std::string acting = "\a\b\t\n\r";
    for (size_t at = 0; at < out.size();) {
        unsigned char byte = out[at];
        uint32_t code = 0;
        size_t length = byte == 0x1B ? passed_sequence_length(out, at)
                        : byte < 0x20 || byte == 0x7F
                            ? (acting.find(static_cast<char>(byte)) != std::string::npos)
                            : decode_utf8(out, at, code);
        if (length == 0 || (code >= 0x80 && code < 0xA0)) {
            return ::testing::AssertionFailure()
                   << "at " << at << ": " << ::testing::PrintToString(out.substr(at, 16));
        }
        at += length;
    }
    return ::testing::AssertionSuccess();
}

// Whatever a file holds, the terminal gets only text, the acting controls and
// the passed sequences.
TEST(ConsoleFilterTest, OutputOfAnyBytesIsSafeForATerminal) {
    const std::string likely =
        ESC ESC ESC "[[[]P_^X\"';;;?=:$ 0123456789"
                    "HfABCDJKmsuhlnpct\\\a\n\r\x05\x7F\x9B\xC2\xE2\xF0\x80\x9B\xBF";
    std::minstd_rand random(6);
    std::string input;
    for (int i = 0; i < 200000; ++i) {
        unsigned value = random();
        input +=
            value % 4 == 0 ? static_cast<char>(value >> 8) : likely[(value >> 8) % likely.size()];
    }
    reset_console_filter();
    EXPECT_TRUE(is_safe_for_a_terminal(filter(input)));
}

} // namespace
