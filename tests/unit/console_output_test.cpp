/*
 * Tests print_text in its two output modes. In BIOS mode it acts on cursor and clear sequences
 * itself and writes to the screen cells; in DOS mode it expands the backslash escapes and passes
 * everything else on to standard output. The same kinds of text run through both, and each mode is
 * also checked for leaving the other's output untouched. The last tests cover switching and saving
 * the mode, and the 16-bit number parser.
 */
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

using namespace std::string_view_literals;

// The screen starts full of '.' (so a clear shows) with the cursor at 0,0.
struct ExpectedCells {
    int row, column;
    // Usually ends in a "." of the initial fill, to show that writing stopped there. A string_view
    // can also hold the zero byte that one case expects.
    std::string_view text;
};

struct BiosCase {
    const char *name;
    std::string_view text;
    // Counted from 0, while the sequences count from 1. Not confined to the screen: row 0 in a
    // sequence becomes 0 - 1, which is 255 in a byte.
    int cursor_row, cursor_column;
    std::vector<ExpectedCells> cells;
};

void PrintTo(const BiosCase &c, std::ostream *os) {
    *os << c.name;
}

// Numbers wrap at 16 bits, and some uses then keep only the low byte: 65601 - 65536 is 65, an A;
// 300 - 256 is 44, a comma; 257;258 is row 1, column 2. The clear compares all 16 bits, so 258
// does not pass for 2. An unsupported sequence loses its numbers, but its final byte is shown as
// text. In the scrolling case x moves up from row 24 to 23, y lands on the fresh row, and q leaves
// the top.
const BiosCase BiosCases[] = {
    {"plain_text", "ab", 0, 2, {{0, 0, "ab."}}},
    {"esc_escape_without_bracket_is_shown", "\\#x", 0, 3, {{0, 0, "\\#x."}}},
    {"esc_escape_with_bracket_opens_sequence", "\\#[3;4Hx", 2, 4, {{2, 3, "x."}, {0, 0, "."}}},
    {"byte_escape", "\\\\65B", 0, 2, {{0, 0, "AB."}}},
    {"byte_escape_wraps_in_16_bits_then_8", "\\\\65601\\\\300", 0, 2, {{0, 0, "A,."}}},
    {"backslash_pair_without_digit", "\\\\x", 0, 3, {{0, 0, "\\\\x."}}},
    {"backslash_then_byte_escape", "\\\\\\65", 0, 2, {{0, 0, "\\A."}}},
    {"trailing_backslashes", "a\\\\", 0, 3, {{0, 0, "a\\\\."}}},
    {"cursor_moves_then_text", "\x1b[5;10Hxy", 4, 11, {{4, 9, "xy."}, {0, 0, "."}}},
    {"cursor_column_defaults_to_1", "\x1b[12H", 11, 0, {{0, 0, "."}}},
    {"cursor_row_0_wraps_to_255", "\x1b[0H", 255, 0, {{0, 0, "."}}},
    {"cursor_from_low_bytes", "\x1b[257;258H", 0, 1, {{0, 0, "."}}},
    {"third_parameter_dropped", "\x1b[3;4;5H", 2, 3, {{0, 0, "."}}},
    {"clear_screen", "ab\x1b[2J", 0, 0, {{0, 0, "  "}, {24, 79, " "}}},
    {"clear_needs_parameter_2", "\x1b[J", 0, 1, {{0, 0, "J."}, {24, 79, "."}}},
    {"clear_compares_16_bits", "\x1b[258J", 0, 1, {{0, 0, "J."}, {24, 79, "."}}},
    {"clear_then_text", "ab\x1b[2Jc", 0, 1, {{0, 0, "c "}}},
    {"unsupported_final_byte_shown", "\x1b[0;1;31mZ", 0, 2, {{0, 0, "mZ."}}},
    {"semicolon_without_digits_ends_list", "\x1b[;5H", 0, 3, {{0, 0, ";5H."}}},
    {"dropped_sequence_then_clear", "ab\x1b[5\x1b[2J", 0, 0, {{0, 0, "  "}, {24, 79, " "}}},
    {"dropped_sequence_then_byte_escape", "\x1b[5\\\\65", 0, 1, {{0, 0, "A."}}},
    {"byte_27_opens_no_sequence", "\\\\27[2J", 0, 4, {{0, 0, "\x1b[2J."}, {24, 79, "."}}},
    {"byte_0_is_written_and_text_goes_on", "\\\\0x", 0, 2, {{0, 0, "\0x."sv}}},
    {"lone_esc_is_written", "\033z", 0, 2, {{0, 0, "\033z."}}},
    {"text_ends_after_bracket", "ab\x1b[", 0, 2, {{0, 0, "ab."}}},
    {"text_ends_in_digits", "ab\x1b[12", 0, 2, {{0, 0, "ab."}}},
    {"text_ends_after_semicolon", "ab\x1b[1;", 0, 2, {{0, 0, "ab."}}},
    {"cr_lf", "ab\r\ncd", 1, 2, {{0, 0, "ab."}, {1, 0, "cd."}}},
    {"backspace_writes_no_glyph", "ab\bc", 0, 2, {{0, 0, "ac."}}},
    {"bell_writes_no_glyph", "a\ab", 0, 2, {{0, 0, "ab."}}},
    {"wraps_at_column_80", "\x1b[1;80Hxy", 1, 1, {{0, 79, "x"}, {1, 0, "y."}}},
    {"scrolls_at_bottom",
     "\x1b[1;1Hq\x1b[25;80Hxy",
     24,
     1,
     {{23, 79, "x"}, {24, 0, "y "}, {0, 0, "."}}},
};

class BiosOutputTest : public ProgramTest, public ::testing::WithParamInterface<BiosCase> {};

TEST_P(BiosOutputTest, ScreenAndCursor) {
    const BiosCase &c = GetParam();
    // print_text takes a zero-terminated string, which a string_view does not promise. A zero byte
    // can therefore reach the output only through an escape.
    std::string text(c.text);

    print_text(text.c_str());

    const fake::Screen &screen = fake::platform.screen;
    EXPECT_EQ(screen.row, c.cursor_row);
    EXPECT_EQ(screen.column, c.cursor_column);
    for (const ExpectedCells &cells : c.cells) {
        // Reads as many cells as the expected text has bytes.
        EXPECT_EQ(fake::row_text(cells.row, cells.column, static_cast<int>(cells.text.size())),
                  cells.text)
            << "at row " << cells.row << ", column " << cells.column;
    }
    EXPECT_EQ(fake::output("con"), "") << "BIOS mode writes nothing through DOS";
}

INSTANTIATE_TEST_SUITE_P(Texts, BiosOutputTest, ::testing::ValuesIn(BiosCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Bytes of 32 and above are written with TextAttribute before the teletype
// call; control bytes go to the teletype alone, which keeps the cell's colour.
TEST_F(ProgramTest, BiosModeColoursOnlyPrintableBytes) {
    // Any value other than 70h would do: it must differ from what the cells hold beforehand.
    TextAttribute = 0x1E;

    print_text("a\\\\27b");

    const fake::Cell *row = fake::platform.screen.cells[0];
    EXPECT_EQ(row[0].attribute, 0x1E);
    EXPECT_EQ(row[1].character, 27);
    // The colour the cell had before the text was printed.
    EXPECT_EQ(row[1].attribute, 0x70);
    EXPECT_EQ(row[2].attribute, 0x1E);
}

struct DosCase {
    const char *name;
    std::string_view text;
    // A string_view, since one case expects a zero byte within the output.
    std::string_view bytes;
};

void PrintTo(const DosCase &c, std::ostream *os) {
    *os << c.name;
}

// Here a backslash and # give ESC whatever follows, while BIOS mode wants a "[" next. In a row of
// backslashes the last one belongs to the #: two and a # give one backslash and ESC, three give
// two and ESC. Real sequences, supported or not, go out unchanged.
const DosCase DosCases[] = {
    {"esc_escape_clear", "\\#[2J", "\x1b[2J"},
    {"esc_escape_anywhere", "\\#x", "\x1bx"},
    {"esc_passes_through", "\x1b[0;1;31mZ", "\x1b[0;1;31mZ"},
    {"byte_escape", "\\\\65B", "AB"},
    {"byte_escape_low_8_bits", "\\\\300", ","},
    {"byte_escape_wraps_in_16_bits", "\\\\65601", "A"},
    {"byte_escape_27", "\\\\27[2J", "\x1b[2J"},
    {"byte_escape_0_goes_on", "\\\\0x", "\0x"sv},
    {"backslash_pair_without_digit", "\\\\x", "\\\\x"},
    {"second_backslash_opens_esc_escape", "\\\\#", "\\\x1b"},
    {"three_backslashes_and_hash", "\\\\\\#", "\\\\\x1b"},
    {"lone_backslash", "a\\b", "a\\b"},
    {"trailing_backslash", "a\\", "a\\"},
    {"trailing_backslash_pair", "a\\\\", "a\\\\"},
    {"line_end_and_controls", "a\n\r\b\a", "a\n\r\b\a"},
};

class DosOutputTest : public ProgramTest, public ::testing::WithParamInterface<DosCase> {};

TEST_P(DosOutputTest, BytesOnStandardOutput) {
    const DosCase &c = GetParam();
    std::string text(c.text);
    select_dos_output();

    print_text(text.c_str());

    EXPECT_EQ(fake::output("con"), c.bytes);
    EXPECT_EQ(fake::row_text(0, 0, 1), ".") << "DOS mode leaves the BIOS screen alone";
}

INSTANTIATE_TEST_SUITE_P(Texts, DosOutputTest, ::testing::ValuesIn(DosCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, OutputModesAndTheirSavedCopy) {
    EXPECT_EQ(OutputMode, BiosOutput);
    // Saved before the switch, or the copy would hold DOS mode.
    save_output_mode();
    select_dos_output();
    EXPECT_EQ(OutputMode, DosOutput);
    restore_output_mode();
    EXPECT_EQ(OutputMode, BiosOutput);

    // SavedOutputMode is 0 until saved, and 0 selects DOS mode.
    SavedOutputMode = 0;
    restore_output_mode();
    // Shows the mode by its effect: in BIOS mode these three characters would stay as they are and
    // go to the screen.
    print_text("\\#x");
    EXPECT_EQ(fake::output("con"), "\x1bx");
}

// The value is kept modulo 65536, so 70000 gives 4464, yet all five digits are consumed.
TEST(SmallNumber, ReadsDigitRunIn16Bits) {
    struct {
        const char *text;
        uint16_t value;
        size_t consumed;
    } const cases[] = {{"", 0, 0},          {"x", 0, 0},     {"007;", 7, 3},
                       {"65535", 65535, 5}, {"65536", 0, 5}, {"70000H", 4464, 5}};
    for (const auto &c : cases) {
        // Starts at 1 so that the cases without digits show that 0 is really stored.
        uint16_t value = 1;
        // The returned pointer is at the first byte that is not a digit, or at the text's start
        // where there is none to read.
        const char *end = parse_small_number(c.text, &value);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(end, c.text + c.consumed) << c.text;
    }
}

} // namespace
