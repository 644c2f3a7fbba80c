/*
 * Checks the text shown when the terminal is smaller than the 80 by 25 screen. size_notice writes
 * the text for a given size into a buffer, and the tests look at it in two forms: joined into one
 * line to search for phrases, or split into lines to check that it fits. holds_screen, the test of
 * whether a size is large enough, is checked at its limits.
 */
#include "platform/posix/terminal/size_notice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The length comes from the return value, which must not exceed SizeNoticeMaxBytes. Rows come
// first here, as in the size itself.
std::string notice(unsigned rows, unsigned columns) {
    char out[SizeNoticeMaxBytes];
    return std::string(out, size_notice({rows, columns}, out));
}

struct NoticeCase {
    unsigned rows, columns;
    const char *says;
};

// The size needed, the size there is, and what a key would cut.
const NoticeCase NoticeCases[] = {
    {24, 80, "row 25 is not shown."},
    {20, 60, "rows 21 to 25 and columns 61 to 80 are not shown."},
    {25, 79, "column 80 is not shown."},
    {40, 40, "columns 41 to 80 are not shown."},
};

// Wrapping may break a phrase at any space, so each line end is turned back into one space before
// the search: "\r" is dropped and "\n" becomes the space.
std::string unwrapped(const std::string &text) {
    std::string joined;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        joined += c == '\n' ? ' ' : c;
    }
    return joined;
}

TEST(SizeNoticeTest, SaysWhatIsNeededAndWhatIsCut) {
    for (const NoticeCase &c : NoticeCases) {
        std::string text = unwrapped(notice(c.rows, c.columns));
        SCOPED_TRACE(text);
        EXPECT_NE(text.find("80 columns and 25 rows"), std::string::npos);
        std::string has = std::to_string(c.columns) + " columns and " + std::to_string(c.rows);
        EXPECT_NE(text.find(has), std::string::npos);
        EXPECT_NE(text.find(c.says), std::string::npos);
    }
}

// What follows the last line end counts as a line too, so a text that ended in "\r\n" would give
// an empty last line, which LinesFitTheTerminal rejects.
std::vector<std::string> lines_of(const std::string &notice) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = notice.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(notice.substr(start, end - start));
    }
    lines.push_back(notice.substr(start));
    return lines;
}

// At every size the notice is at most as many lines as there are rows, each
// at most as wide as the terminal, with no line end after the last, so that
// nothing scrolls: what stays on the screen is its start.
TEST(SizeNoticeTest, LinesFitTheTerminal) {
    for (unsigned rows = 1; rows <= 30; ++rows) {
        for (unsigned columns = 1; columns <= 120; ++columns) {
            std::string text = notice(rows, columns);
            SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + ": " + text);
            std::vector<std::string> lines = lines_of(text);
            EXPECT_LE(lines.size(), rows);
            for (const std::string &line : lines) {
                EXPECT_FALSE(line.empty());
                EXPECT_LE(line.size(), columns);
                EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            }
            // Below four columns the name itself is cut: at 2 columns the first line must begin
            // with "le".
            EXPECT_EQ(lines[0].substr(0, 4), std::string("leaf").substr(0, columns));
        }
    }
}

// Columns come first here, as in "80x25", the other way round from NoticeCase and notice().
struct SmallCase {
    unsigned columns, rows;
    std::vector<std::string> lines;
};

// The fewer the cells, the fewer the words, down to the notice's start.
const SmallCase SmallCases[] = {
    {25, 1, {"leaf needs 80x25"}},
    {12, 4, {"leaf needs", "80x25, has", "12x4"}},
    {20, 3, {"leaf needs 80x25,", "has 20x3; a key", "shows it cut."}},
    {30,
     5,
     {"leaf needs 80x25; this", "terminal is 30x5. Make it", "larger, or press a key to see",
      "the screen cut."}},
    {5, 1, {"leaf"}},
    {1, 1, {"l"}},
};

// Exact lines pin both the choice of wording and the wrapping. At 12 columns "leaf needs" takes
// 10, and "80x25," would make it 17, so it goes to the next line.
TEST(SizeNoticeTest, SmallTerminalsGetFewerWords) {
    for (const SmallCase &c : SmallCases) {
        EXPECT_EQ(lines_of(notice(c.rows, c.columns)), c.lines) << c.columns << "x" << c.rows;
    }
}

// With one column every character is a line of its own and no line is spent on a space, so the
// words run together once the line ends are removed. The count of 1 also takes the singular
// "column".
TEST(SizeNoticeTest, OneColumnIsOneColumn) {
    std::string text = notice(500, 1);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    EXPECT_NE(text.find("thisterminalhas1columnand500rows."), std::string::npos) << text;
}

// Both dimensions must suffice: one row or one column too few fails, and a larger terminal passes.
TEST(SizeNoticeTest, OnlyAFullScreenIsHeldWhole) {
    EXPECT_TRUE(holds_screen({25, 80}));
    EXPECT_TRUE(holds_screen({40, 120}));
    EXPECT_FALSE(holds_screen({24, 80}));
    EXPECT_FALSE(holds_screen({25, 79}));
}

} // namespace
