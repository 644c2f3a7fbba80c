/*
 * Runs the page loop, and then the whole program, until it terminates, and compares the console
 * output with a transcript built by helpers. lines() makes the file contents, rows_of_lines() and
 * with_row() give the rows expected from them, and screen() turns those rows into console bytes.
 * The parameterised test fills the argument entry itself and calls show_page(), while the
 * MainRoutineTest cases start from a raw command tail, so tokenizing runs too. Keys read and
 * logged platform calls are checked beside the text.
 */
#include <optional>
#include <string>
#include <vector>

#include "pager/pager.hpp"
#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

const std::string Clear = "\x1b[2J";
// LF comes before CR here, the reverse of the ending in HiddenPrompt, so the two are not
// interchangeable in the comparisons.
const std::string LineEnd = "\n\r";
const std::string PromptAtRow25 = "\x1b[25;1HPress any key to continue . . . ";
const std::string HiddenPrompt = "Strike a key when ready . . .\r\n";

std::string lines(int count, bool final_lf) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + (i < count || final_lf ? "\n" : "");
    }
    return text;
}

// A screen of the page loop showing rows, then empty rows up to 24.
std::string screen(const std::vector<std::string> &rows) {
    std::string text = Clear;
    // The count is fixed at 24, so a short page is padded with bare line ends and rows beyond the
    // 24th would be dropped from the expectation.
    for (size_t i = 0; i < 24; ++i) {
        text += (i < rows.size() ? rows[i] : "") + LineEnd;
    }
    return text + PromptAtRow25;
}

std::vector<std::string> rows_of_lines(int first, int last) {
    std::vector<std::string> rows;
    for (int i = first; i <= last; ++i) {
        rows.push_back("line " + std::to_string(i));
    }
    return rows;
}

std::vector<std::string> with_row(std::vector<std::string> rows, const std::string &row) {
    rows.push_back(row);
    return rows;
}

struct PageCase {
    const char *name;
    // An empty string is different from "-": it creates the file with no bytes in it.
    std::string contents; // "-": no such file
    // One inner vector per screen, in order; an empty one still stands for a full screen of empty
    // rows and one key press.
    std::vector<std::vector<std::string>> screens;
};

void PrintTo(const PageCase &c, std::ostream *os) {
    *os << c.name;
}

// The cases sit around the 24-row limit. Exactly 24 lines give one screen, with or without the
// last LF, and a 25th brings a second. When the 24th line has 127 bytes, its LF leads to a
// further, empty screen. An empty file and one that does not open both show a single empty screen.
const PageCase PageCases[] = {
    {"three_lines", lines(3, true), {rows_of_lines(1, 3)}},
    {"24_lines", lines(24, true), {rows_of_lines(1, 24)}},
    {"24_lines_without_final_lf", lines(24, false), {rows_of_lines(1, 24)}},
    {"25_lines", lines(25, true), {rows_of_lines(1, 24), {"line 25"}}},
    {"read_ahead_last_row_without_lf", lines(25, false), {rows_of_lines(1, 24), {"line 25"}}},
    {"49_lines_without_final_lf",
     lines(49, false),
     {rows_of_lines(1, 24), rows_of_lines(25, 48), {"line 49"}}},
    {"last_of_24_lines_127_bytes",
     lines(23, true) + std::string(127, 'x') + "\n",
     {with_row(rows_of_lines(1, 23), std::string(127, 'x')), {}}},
    {"empty_file", "", {{}}},
    {"file_that_does_not_open", "-", {{}}},
};

class PageLoopTest : public ProgramTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageLoopTest, ScreensKeysAndEnd) {
    const PageCase &c = GetParam();
    if (c.contents != "-") {
        // The entry is in capitals while the argument below is in small letters, so the lookup has
        // to ignore case.
        fake::platform.entries = {{"F.TXT", c.contents}};
    }
    // Ten keys are more than the longest case needs, so keys_read shows how many the loop really
    // took.
    fake::platform.keys = std::string(10, 'k');
    const char argument[] = "f.txt";
    ArgumentTable[0] = argument;
    select_dos_output();

    auto code = fake::run_to_terminate([] { show_page(); });

    std::string expected;
    for (const auto &rows : c.screens) {
        expected += screen(rows);
    }
    EXPECT_EQ(code, 0);
    // The last Clear follows the final key press, after the last screen.
    EXPECT_EQ(fake::output("con"), expected + Clear);
    EXPECT_EQ(fake::platform.keys_read, c.screens.size());
    // The pause on each screen sends its own prompt to nul, so nul must hold one copy per screen;
    // only the total size is compared.
    EXPECT_EQ(fake::output("nul").size(), HiddenPrompt.size() * c.screens.size());
}

INSTANTIATE_TEST_SUITE_P(Files, PageLoopTest, ::testing::ValuesIn(PageCases),
                         [](const auto &info) { return std::string(info.param.name); });

std::string repeated(const std::string &text, int count) {
    std::string out;
    while (count-- > 0) {
        out += text;
    }
    return out;
}

// The whole program, from the command tail on.
class MainRoutineTest : public ProgramTest {
  protected:
    std::optional<int> run(const std::string &tail) {
        // The length byte is set from the text, so the tail must stay under 256 bytes.
        fake::set_tail(static_cast<uint8_t>(tail.size()), tail);
        fake::platform.keys = "k";
        return fake::run_to_terminate([] { main_routine(); });
    }
};

TEST_F(MainRoutineTest, NoArgumentShowsNotFoundScreen) {
    auto code = run("");

    EXPECT_EQ(code, 0);
    // Twelve line ends come before the message, which puts it on the thirteenth row; eleven more
    // put the key prompt on row 24.
    EXPECT_EQ(fake::output("con"), Clear + repeated(LineEnd, 11) + "\x1b[0;1;31m" + LineEnd +
                                       std::string(31, ' ') + "File not found \x1b[0;1m" +
                                       repeated(LineEnd, 11) + std::string(32, ' ') +
                                       "Press any key\x1b[0m" + LineEnd + Clear);
    EXPECT_EQ(fake::platform.keys_read, 1u);
    std::vector<std::string> start = {"4Ah 1060",         "1Ah", "33h set 0", "35h 23",
                                      "25h 23 F000:BEEF", "1Ah"};
    // Only the first entries are compared, as many as start holds, so later calls do not affect
    // this check.
    EXPECT_EQ(std::vector<std::string>(fake::platform.log.begin(),
                                       fake::platform.log.begin() + start.size()),
              start);
    // Without an argument no file search may be started at all.
    EXPECT_EQ(fake::log_entries_starting("4Eh").size(), 0u);
    EXPECT_EQ(fake::platform.break_check, 0);
}

// The check passes through the directory retry; the page loop then opens the
// argument itself, which is a directory and does not open.
TEST_F(MainRoutineTest, DirectoryWithFilesShowsOneEmptyScreen) {
    fake::platform.entries = {{"DOCS", "", false, true}, {"DOCS\\A.TXT", "a\n"}};

    auto code = run(" docs extra");

    EXPECT_EQ(code, 0);
    EXPECT_EQ(fake::output("con"), screen({}) + Clear);
    // A single open attempt in the log also shows that the second argument, extra, is not tried.
    EXPECT_EQ(fake::log_entries_starting("3Dh"), std::vector<std::string>{"3Dh docs failed"});
}

TEST_F(MainRoutineTest, FileNamedByFirstArgumentIsShown) {
    fake::platform.entries = {{"ONE.TXT", "hello\n"}};

    auto code = run(" one.txt other.txt");

    EXPECT_EQ(code, 0);
    EXPECT_EQ(fake::output("con"), screen({"hello"}) + Clear);
    EXPECT_EQ(fake::log_entries_starting("3Dh"), std::vector<std::string>{"3Dh one.txt = 5"});
}

} // namespace
