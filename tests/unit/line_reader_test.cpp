#include <cstring>
#include <string>
#include <vector>

#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

struct Row {
    std::string text; // the bytes up to the NUL that read_line stores
    uint16_t eof;
};

struct FileCase {
    const char *name;
    std::string contents;
    std::vector<Row> rows; // what the open and the calls after it return
};

void PrintTo(const FileCase &c, std::ostream *os) {
    *os << c.name;
}

const std::string X127(127, 'x');

const FileCase FileCases[] = {
    {"cr_lf_lines", "abc\r\ndef\n", {{"abc", 0}, {"def", 0}, {"", 1}, {"", 1}}},
    {"cr_inside_line_dropped", "a\rb\n", {{"ab", 0}, {"", 1}}},
    {"only_crs", "\r\r\r", {{"", 1}}},
    {"empty_lines", "\n\n", {{"", 0}, {"", 0}, {"", 1}}},
    {"empty_file", "", {{"", 1}, {"", 1}}},
    {"last_line_without_lf", "abc", {{"abc", 1}, {"", 1}}},
    {"line_of_127", X127 + "\n", {{X127, 0}, {"", 0}, {"", 1}}},
    {"line_of_127_without_lf", X127, {{X127, 0}, {"", 1}}},
    {"line_of_127_then_cr_lf", X127 + "\r\n", {{X127, 0}, {"", 0}, {"", 1}}},
    {"line_of_130", std::string(130, 'x') + "\n", {{X127, 0}, {"xxx", 0}, {"", 1}}},
    {"line_of_254", std::string(254, 'x') + "\n", {{X127, 0}, {X127, 0}, {"", 0}, {"", 1}}},
    {"cr_not_counted",
     std::string(126, 'x') + "\ryz\n",
     {{std::string(126, 'x') + "y", 0}, {"z", 0}, {"", 1}}},
    {"nul_and_ctrl_z_stored", bytes("a\0b\032c\nd"), {{bytes("a\0b\032c"), 0}, {"d", 1}}},
};

class LineReaderTest : public ProgramTest, public ::testing::WithParamInterface<FileCase> {};

// The row in buffer: its bytes up to the NUL at the expected length.
void expect_row(const char *buffer, const Row &row) {
    EXPECT_EQ(std::string(buffer, row.text.size()), row.text);
    EXPECT_EQ(buffer[row.text.size()], 0);
    EXPECT_EQ(EofFlag, row.eof);
}

TEST_P(LineReaderTest, SuccessiveRows) {
    const FileCase &c = GetParam();
    fake::platform.entries = {{"F.TXT", c.contents}};
    struct {
        char buffer[128];
        char guard[8];
    } area;
    std::memset(&area, '#', sizeof area);

    const char *name = "f.txt";
    for (size_t i = 0; i < c.rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        read_line(name, area.buffer);
        expect_row(area.buffer, c.rows[i]);
        name = "";
    }
    EXPECT_EQ(std::string(area.guard, sizeof area.guard), std::string(8, '#'));
}

INSTANTIATE_TEST_SUITE_P(Files, LineReaderTest, ::testing::ValuesIn(FileCases),
                         [](const auto &info) { return std::string(info.param.name); });

class LineFileTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fake::platform.entries = {{"A.TXT", "a1\na2\n"}, {"B.TXT", "b1\n"}};
    }
    std::string read(const char *name) {
        read_line(name, buffer);
        return buffer;
    }
    char buffer[128];
};

TEST_F(LineFileTest, MissingFileReadsAsEmptyAtItsEnd) {
    EXPECT_EQ(read("missing.txt"), "");
    EXPECT_EQ(EofFlag, 1);
    EXPECT_EQ(read(""), "");
    EXPECT_EQ(fake::platform.reads, 0u);
}

TEST_F(LineFileTest, NoFileOpenReadsAsEmptyAtItsEnd) {
    EXPECT_EQ(read(""), "");
    EXPECT_EQ(EofFlag, 1);
    EXPECT_EQ(fake::platform.log, std::vector<std::string>{});
}

TEST_F(LineFileTest, LeadingBlanksOfNameSkipped) {
    EXPECT_EQ(read("  a.txt"), "a1");
    EXPECT_EQ(fake::log_entries_starting("3Dh"), std::vector<std::string>{"3Dh a.txt = 5"});
}

TEST_F(LineFileTest, NameOfBlanksGoesOnWithOpenFile) {
    read("a.txt");
    EXPECT_EQ(read("   "), "a2");
    EXPECT_EQ(fake::log_entries_starting("3Dh").size(), 1u);
    EXPECT_EQ(fake::log_entries_starting("3Eh").size(), 0u);
}

TEST_F(LineFileTest, NameOfBlanksWithNoFileOpen) {
    EXPECT_EQ(read("   "), "");
    EXPECT_EQ(EofFlag, 1);
    EXPECT_EQ(fake::log_entries_starting("3Dh").size(), 0u);
}

TEST_F(LineFileTest, ReopenClosesOldFileAndClearsEofFlag) {
    read("a.txt");
    read("");
    read("");
    ASSERT_EQ(EofFlag, 1);

    EXPECT_EQ(read("b.txt"), "b1");
    EXPECT_EQ(EofFlag, 0);
    EXPECT_EQ(fake::log_entries_starting("3Eh"), std::vector<std::string>{"3Eh 5"});
    EXPECT_EQ(fake::open_handles(), (std::vector<Handle>{0, 1, 2, 5}));
}

TEST_F(LineFileTest, FailedReopenClosesOldFile) {
    read("a.txt");

    EXPECT_EQ(read("missing.txt"), "");
    EXPECT_EQ(EofFlag, 1);
    EXPECT_EQ(read(""), "") << "the old file is not read on";
    EXPECT_EQ(fake::open_handles(), (std::vector<Handle>{0, 1, 2}));
}

TEST_F(LineFileTest, FailingReadEndsTheFileWithoutRetrying) {
    fake::platform.failures.reads_before_failure = 2;

    EXPECT_EQ(read("a.txt"), "a1") << "what was read before the failure is kept";
    EXPECT_EQ(EofFlag, 1);
    size_t reads = fake::platform.reads;
    EXPECT_EQ(read(""), "");
    EXPECT_EQ(read(""), "");
    EXPECT_EQ(EofFlag, 1);
    EXPECT_EQ(fake::platform.reads, reads) << "nothing is read after the end";
}

TEST_F(LineFileTest, CloseLineFile) {
    read("a.txt");
    close_line_file();
    close_line_file();

    EXPECT_EQ(fake::log_entries_starting("3Eh"), std::vector<std::string>{"3Eh 5"});
    EXPECT_EQ(read(""), "");
    EXPECT_EQ(EofFlag, 1);
}

} // namespace
