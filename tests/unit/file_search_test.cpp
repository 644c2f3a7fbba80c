#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

const std::string LongDirectory(130, 'L');

class FileSearchTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fake::platform.entries = {
            {"one.txt", "1"},
            {"TWO.TXT", "2"},
            {"SECRET.TXT", "s", true},
            {"DOCS", "", false, true},
            {"DOCS\\A.TXT", "a"},
            {"DOCS\\B.TXT", "b"},
            {"EMPTY", "", false, true},
            {"C:\\AUTOEXEC.BAT", "@"},
            {LongDirectory, "", false, true},
            {LongDirectory + "\\ABCDEFGH.TXT", "l"},
        };
    }
};

struct SearchCase {
    const char *name;
    std::string file; // the name or pattern searched for
    bool found;
    std::string path;                  // PathBuffer after a match
    std::string name_part;             // NamePart after a match
    std::vector<std::string> patterns; // handed to 4Eh, in order
};

void PrintTo(const SearchCase &c, std::ostream *os) {
    *os << c.name;
}

const SearchCase SearchCases[] = {
    {"empty_text_not_searched", "", false, "", "", {}},
    {"one_blank_not_searched", " ", false, "", "", {}},
    {"two_blanks_searched_twice", "  ", false, "", "", {"4Eh   ", "4Eh   \\*.*"}},
    {"file_in_upper_case", "one.txt", true, "ONE.TXT", "ONE.TXT", {"4Eh one.txt"}},
    {"file_in_directory", "docs\\a.txt", true, "docs\\A.TXT", "A.TXT", {"4Eh docs\\a.txt"}},
    {"wildcard_match", "*.txt", true, "ONE.TXT", "ONE.TXT", {"4Eh *.txt"}},
    {"wildcard_miss_no_retry", "*.zip", false, "", "", {"4Eh *.zip"}},
    {"wildcard_naming_directory_no_retry", "do?s", false, "", "", {"4Eh do?s"}},
    {"wildcard_in_directory_part_retried",
     "d*\\zzz",
     false,
     "",
     "",
     {"4Eh d*\\zzz", "4Eh d*\\zzz\\*.*"}},
    {"directory_retried", "docs", true, "docs\\A.TXT", "A.TXT", {"4Eh docs", "4Eh docs\\*.*"}},
    {"trailing_backslash_searched_at_once",
     "docs\\",
     true,
     "docs\\A.TXT",
     "A.TXT",
     {"4Eh docs\\*.*"}},
    {"empty_directory", "empty", false, "", "", {"4Eh empty", "4Eh empty\\*.*"}},
    {"empty_directory_trailing_backslash", "empty\\", false, "", "", {"4Eh empty\\*.*"}},
    {"hidden_file", "secret.txt", false, "", "", {"4Eh secret.txt", "4Eh secret.txt\\*.*"}},
    {"slash_does_not_separate", "docs/a.txt", true, "A.TXT", "A.TXT", {"4Eh docs/a.txt"}},
    {"slash_miss_retried_whole", "docs/zzz", false, "", "", {"4Eh docs/zzz", "4Eh docs/zzz\\*.*"}},
    {"drive_only", "C:", true, "C:\\AUTOEXEC.BAT", "AUTOEXEC.BAT", {"4Eh C:", "4Eh C:\\*.*"}},
    {"longest_name_retried",
     LongDirectory,
     true,
     LongDirectory + "\\ABCDEFGH.TXT",
     "ABCDEFGH.TXT",
     {"4Eh " + LongDirectory, "4Eh " + LongDirectory + "\\*.*"}},
    {"name_too_long_not_searched", LongDirectory + "\\", false, "", "", {}},
};

class FindFirstFileTest : public FileSearchTest,
                          public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FindFirstFileTest, AnswerPathAndPatterns) {
    const SearchCase &c = GetParam();

    bool found = find_first_file(c.file.c_str());

    EXPECT_EQ(found, c.found);
    EXPECT_EQ(fake::platform.log.front(), "1Ah");
    EXPECT_EQ(fake::platform.transfer_area, &SearchDta);
    EXPECT_EQ(fake::log_entries_starting("4Eh"), c.patterns);
    if (c.found) {
        EXPECT_EQ(std::string(PathBuffer), c.path);
        EXPECT_EQ(std::string(NamePart), c.name_part);
        EXPECT_EQ(NamePart, PathBuffer + c.path.size() - c.name_part.size());
        EXPECT_EQ(std::string(SearchDta.name), c.name_part);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FindFirstFileTest, ::testing::ValuesIn(SearchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FileSearchTest, FindNextFileGoesOnWithTheMatches) {
    ASSERT_TRUE(find_first_file("*.txt"));
    fake::platform.transfer_area = nullptr;

    EXPECT_TRUE(find_next_file());
    EXPECT_EQ(std::string(PathBuffer), "TWO.TXT");
    EXPECT_FALSE(find_next_file());
    EXPECT_EQ(fake::log_entries_starting("4Fh").size(), 2u);
    EXPECT_EQ(fake::platform.transfer_area, &SearchDta);
}

TEST_F(FileSearchTest, FindNextFileKeepsDirectoryOfRetry) {
    ASSERT_TRUE(find_first_file("docs"));

    EXPECT_TRUE(find_next_file());
    EXPECT_EQ(std::string(PathBuffer), "docs\\B.TXT");
    EXPECT_EQ(std::string(NamePart), "B.TXT");
    EXPECT_FALSE(find_next_file());
}

TEST_F(FileSearchTest, FindNextFileWithoutMatch) {
    EXPECT_FALSE(find_first_file("*.zip"));
    EXPECT_FALSE(find_next_file());
}

} // namespace
