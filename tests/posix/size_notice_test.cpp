#include "platform/posix/size_notice.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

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

TEST(SizeNoticeTest, LinesFitTheTerminal) {
    for (unsigned columns : {80u, 60u, 20u, 7u, 1u}) {
        std::istringstream lines(notice(24, columns));
        std::string line;
        while (std::getline(lines, line)) {
            ASSERT_FALSE(line.empty() || line.back() != '\r') << "lines end with CR LF";
            EXPECT_LE(line.size() - 1, columns) << line;
        }
    }
}

TEST(SizeNoticeTest, OnlyAFullScreenIsHeldWhole) {
    EXPECT_TRUE(holds_screen({25, 80}));
    EXPECT_TRUE(holds_screen({40, 120}));
    EXPECT_FALSE(holds_screen({24, 80}));
    EXPECT_FALSE(holds_screen({25, 79}));
}

} // namespace
