#include "platform/posix/console/console_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/passed_sequences.hpp"
#include "platform/posix/console/console_state.hpp"
#include "screen_text.hpp"

#define ESC "\x1b"

using namespace std::string_literals;

namespace {

// Bytes written to the console as one screen, then the screen as it shows.
struct ScreenCase {
    const char *name;
    std::string input;
    std::vector<std::string> rows; // from the top; the rest are blank
    int row, column;               // the cursor
};

void write_screen(const std::string &bytes) {
    console_write(bytes.data(), bytes.size());
    console_flush();
}

void check(const ScreenCase &c) {
    SCOPED_TRACE(c.name);
    reset_screen(TextMode);
    reset_console();
    write_screen(c.input);
    for (int row = 0; row < ScreenRows; ++row) {
        std::string expected = row < int(c.rows.size()) ? c.rows[row] : "";
        EXPECT_EQ(screen_row(row), expected) << "row " << row + 1;
    }
    EXPECT_EQ(DosScreen.row, c.row);
    EXPECT_EQ(DosScreen.column, c.column);
}

const std::string Line80(80, 'x');

const ScreenCase TextCases[] = {
    {"rows end with LF CR", "one\n\rtwo\n\r", {"one", "two"}, 2, 0},
    {"LF alone goes down only", "ab\ncd", {"ab", "  cd"}, 1, 4},
    {"tab fills to the next eighth column", "a\tb\t\tc", {"a       b               c"}, 0, 25},
    {"backspace moves back without erasing", "abc\b\bX", {"aXc"}, 0, 2},
    {"bell shows nothing", "a\ab", {"ab"}, 0, 2},
    {"other controls and DEL show as glyphs", "\x01\x1a\x7f\x00|"s, {"☺→⌂ |"}, 0, 5},
    {"the 81st character goes to the next row", Line80 + "y", {Line80, "y"}, 1, 1},
    {"the bottom row scrolls up",
     std::string("top\n\r") + std::string(24, '\n') + "bottom",
     {"", "", "", "", "", "", "", "", "", "", "", "",      "",
      "", "", "", "", "", "", "", "", "", "", "", "bottom"},
     24,
     6},
};

const ScreenCase SequenceCases[] = {
    {"cursor position, counted from 1", ESC "[3;5Hx" ESC "[1;1fy", {"y", "", "    x"}, 0, 1},
    {"positions beyond the screen stop at its edge", ESC "[99;99H", {}, 24, 79},
    {"0 and a missing parameter mean 1", ESC "[0;0Ha" ESC "[;3Hb", {"a b"}, 0, 3},
    {"moves stop at the edges", ESC "[5;5H" ESC "[9A" ESC "[99C" ESC "[2B" ESC "[200D", {}, 2, 0},
    {"save and restore the cursor", ESC "[3;3H" ESC "[s" ESC "[H" ESC "[ux", {"", "", "  x"}, 2, 3},
    {"every erase of the screen clears it and homes", "abc" ESC "[Jd", {"d"}, 0, 1},
    {"erase to the end of the line keeps the cursor", "abcdef" ESC "[4D" ESC "[Kx", {"abx"}, 0, 3},
    {"line wrap off keeps the last column",
     ESC "[=7l" + Line80 + "yz" ESC "[?7h",
     {std::string(79, 'x') + "z"},
     0,
     79},
    {"a video mode clears the screen", "abc" ESC "[=3h", {}, 0, 0},
    {"restore before any save goes home", "abc" ESC "[uX", {"Xbc"}, 0, 1},
    {"parameter values are kept in 8 bits", ESC "[258;3H", {}, 1, 2},
};

const std::string UnclosedRow = ESC "[\"never closed\n\r";

// Sequences a text must never be able to carry out, and broken ones: nothing
// of them shows, and nothing after them is lost.
const ScreenCase DroppedCases[] = {
    {"device status report", "a" ESC "[6nb", {"ab"}, 0, 2},
    {"key reassignment with strings", "a" ESC "[0;68;\"dir\";13pb", {"ab"}, 0, 2},
    {"key reassignment, single quotes", "a" ESC "[0;59;'echo hi';13pb", {"ab"}, 0, 2},
    {"a final byte the console does not know", "a" ESC "[5ib", {"ab"}, 0, 2},
    {"a colon among the parameters", "a" ESC "[1:5Hb", {"ab"}, 0, 2},
    {"parameters other than digits", "a" ESC "[?25l" ESC "[1:2m" ESC "[>cb", {"ab"}, 0, 2},
    {"ESC and any other byte", "a" ESC "]0;title\ab" ESC "7c", {"a0;titlebc"}, 0, 10},
    {"a new ESC drops what was held", "x" ESC "[6" ESC "[nny", {"xny"}, 0, 3},
    {"the held part is never released", ESC "[0;68;\"di" ESC "[np|", {"p|"}, 0, 2},
    {"a line end ends a sequence and acts", "a" ESC "[1\n\rb", {"a", "b"}, 1, 1},
    {"an unclosed quote holds line ends up to the sequence limit",
     UnclosedRow + std::string(SequenceLimit - UnclosedRow.size(), 'x') + "next",
     {"next"},
     0,
     4},
    {"a character ends a sequence and shows", "a" ESC "[\xc3\xa9", {"aé"}, 0, 2},
    {"more parameter bytes than pass drop the sequence whole",
     "a" ESC "[" + std::string(70, '1') + "mb",
     {"ab"},
     0,
     2},
    {"the byte that outgrows the limit is text, as what follows",
     "a" ESC "[" + std::string(SequenceLimit - 2, '1') + "2mb",
     {"a2mb"},
     0,
     4},
};

TEST(ConsoleTest, Text) {
    for (const ScreenCase &c : TextCases) {
        check(c);
    }
}

TEST(ConsoleTest, Sequences) {
    for (const ScreenCase &c : SequenceCases) {
        check(c);
    }
}

// ESC "[=Nh" for every N up to 19: a video mode (0 to 6, 13 to 19) is set
// and clears the screen, 7 turns line wrap on, and 8 to 12 mean nothing.
TEST(ConsoleTest, EverySetModeUpTo19) {
    for (uint8_t mode = 0; mode <= 19; ++mode) {
        SCOPED_TRACE(int(mode));
        bool video_mode = mode <= 6 || mode >= 13;
        reset_screen(TextMode);
        reset_console();
        write_screen("abc" ESC "[=7l" ESC "[=" + std::to_string(mode) + "hd");
        EXPECT_EQ(screen_row(0), video_mode ? "d" : "abcd");
        EXPECT_EQ(DosScreen.video_mode, video_mode ? mode : TextMode);
        EXPECT_EQ(Console.line_wrap, mode == 7);
    }
}

TEST(ConsoleTest, DroppedSequences) {
    for (const ScreenCase &c : DroppedCases) {
        check(c);
    }
}

// The console has a command for every sequence the table passes.
TEST(ConsoleTest, EveryPassedSequenceHasACommand) {
    for (const PassedForm &form : PassedForms) {
        for (const char *final = form.finals; *final != 0; ++final) {
            SCOPED_TRACE(std::string(1, form.prefix) + *final);
            reset_screen(TextMode);
            reset_console();
            EXPECT_TRUE(carry_out_sequence({form.prefix, *final, 0, {}}));
        }
    }
}

TEST(ConsoleTest, SequenceSplitAtEveryByteActsOnce) {
    const std::string input = "a" ESC "[1;33;44mb" ESC "[6n" ESC "[2;3Hc";
    for (size_t split = 0; split <= input.size(); ++split) {
        SCOPED_TRACE(split);
        reset_screen(TextMode);
        reset_console();
        console_write(input.data(), split);
        console_flush();
        write_screen(input.substr(split));
        EXPECT_EQ(screen_row(0), "ab");
        EXPECT_EQ(screen_row(1), "  c");
        EXPECT_EQ(screen_attribute(0, 1), 0x1E);
    }
}

struct RenditionCase {
    const char *sequence;
    uint8_t attribute;
};

// Colours by ANSI number become the colour card's: red is 4, blue 1.
const RenditionCase RenditionCases[] = {
    {ESC "[m", 0x07},
    {ESC "[1m", 0x0F},
    {ESC "[0;1;31m", 0x0C},
    {ESC "[31;44m", 0x14},
    {ESC "[5;36m", 0x83},
    {ESC "[7m", 0x70},
    {ESC "[1;33;41m", 0x4E},
    {ESC "[1m" ESC "[0m", 0x07},
    {ESC "[32;40;4;8m", 0x02},
    {ESC "[1;;;;;;;;;7m", 0x70},
    {ESC "[1;;;;;;;;;;7m", 0x07}, // an eleventh parameter drops it
};

TEST(ConsoleTest, RenditionSetsTheAttribute) {
    for (const RenditionCase &c : RenditionCases) {
        SCOPED_TRACE(c.sequence);
        reset_screen(TextMode);
        reset_console();
        write_screen(std::string(c.sequence) + "x");
        EXPECT_EQ(screen_attribute(0, 0), c.attribute);
    }
}

TEST(ConsoleTest, ErasesTakeTheConsoleColours) {
    reset_screen(TextMode);
    reset_console();
    write_screen(ESC "[44m" ESC "[2J" ESC "[41m" ESC "[K");
    EXPECT_EQ(screen_attribute(0, 79), 0x47);
    EXPECT_EQ(screen_attribute(1, 0), 0x17);
    write_screen(ESC "[0m" + std::string(25, '\n'));
    EXPECT_EQ(screen_attribute(24, 0), 0x07) << "scrolled-in rows are light grey on black";
}

// As the BIOS writes text, before any rendition text takes the colours of
// its cell; once one is selected, a reset included, text takes the console's
// colours: white on black after the reset, not the blue of the cell.
TEST(ConsoleTest, TextAfterAResetIsWhiteOnBlack) {
    reset_screen(TextMode);
    reset_console();
    write_screen(ESC "[44m" ESC "[2Jab" ESC "[0m" ESC "[Hx" ESC "[1my\tz" ESC "[0m\r\nw");
    EXPECT_EQ(screen_row(0), "xy      z");
    EXPECT_EQ(screen_attribute(0, 0), 0x07);
    EXPECT_EQ(screen_attribute(0, 1), 0x0F);
    EXPECT_EQ(screen_attribute(0, 2), 0x0F) << "a tab's blanks too";
    EXPECT_EQ(screen_attribute(1, 0), 0x07);
    EXPECT_EQ(screen_attribute(1, 1), 0x17) << "a cell not written keeps the erase's colours";
    reset_console();
    write_screen(ESC "[3;1Hv");
    EXPECT_EQ(screen_attribute(2, 0), 0x17) << "before any rendition";
}

// The row a scroll adds comes in the colours of the text at that moment:
// light grey on black before any rendition and after a reset.
TEST(ConsoleTest, AScrollAddsItsRowInTheConsolesColours) {
    reset_screen(TextMode);
    reset_console();
    write_screen(ESC "[25;1Hgrey\r\n" ESC "[42mgreen\r\n" ESC "[0mplain\r\n");
    EXPECT_EQ(screen_row(22), "green");
    EXPECT_EQ(screen_attribute(21, 10), 0x07);
    EXPECT_EQ(screen_attribute(22, 0), 0x27);
    EXPECT_EQ(screen_attribute(22, 10), 0x07) << "added before the colour";
    EXPECT_EQ(screen_attribute(23, 0), 0x07);
    EXPECT_EQ(screen_attribute(23, 10), 0x27) << "added in green";
    EXPECT_EQ(screen_attribute(24, 0), 0x07) << "added after the reset";
}

// Screens in both character sets; each is one flush.
const ScreenCase EncodingCases[] = {
    {"UTF-8 text", "caf\xc3\xa9 na\xc3\xafve", {"café naïve"}, 0, 10},
    {"code page 437 text", "caf\x82 \xc9\xcd\xbb", {"café ╔═╗"}, 0, 8},
    {"DB B2 B1 B0 after a blank", " \xdb\xb2\xb1\xb0", {" █▓▒░"}, 0, 5},
    {"C4 B4 in box art", "\xda\xc4\xc4\xb4\n\r\xc0\xc4\xc4\xd9", {"┌──┤", "└──┘"}, 1, 4},
    {"E1 BA B0 with other text", "\xe1\xba\xb0 \x82", {"ß║░ é"}, 0, 5},
    {"a C1 control in UTF-8 makes it code page 437", "\xc2\x85 \xc3\xa9", {"┬à ├⌐"}, 0, 5},
    {"wide characters take two cells",
     "\xe4\xb8\xad\xe6\x96\x87|\xf0\x9f\x98\x80|",
     {"中文|😀|"},
     0,
     8},
    {"a combining mark joins its character", "e\xcc\x81|", {"e\u0301|"}, 0, 2},
    {"a combining mark joins a wide character", "\xe4\xb8\xad\xcc\x81|", {"中\u0301|"}, 0, 3},
    {"a direction override is never shown",
     "a\xe2\x80\xae"
     "b",
     {"a\uFFFDb"},
     0,
     3},
    {"a wide character does not fit the last column",
     std::string(79, '-') + "\xe4\xb8\xad",
     {std::string(79, '-'), "中"},
     1,
     2},
};

TEST(ConsoleTest, CharacterSetOfEachScreen) {
    for (const ScreenCase &c : EncodingCases) {
        check(c);
    }
}

// Only text decides a screen's character set: the bytes of a string in a
// dropped sequence (any byte but ESC) are no text, neither one from 80h up
// nor a line feed.
const ScreenCase StringCases[] = {
    {"a byte from 80h up in a string", "caf\xc3\xa9 " ESC "[0;\"\xff\";13p|", {"café |"}, 0, 6},
    {"a line feed in a string inside a character", "caf\xc3" ESC "[\"\n\"p\xa9|", {"café|"}, 0, 5},
    {"a string's bytes do not complete a character",
     "caf\xc3" ESC "[\"\xa9\"p\xa9|",
     {"café|"},
     0,
     5},
};

TEST(ConsoleTest, BytesOfADroppedSequenceDoNotDecideTheCharacterSet) {
    for (const ScreenCase &c : StringCases) {
        check(c);
    }
}

// A line feed that ends a row cut from a longer line, as display output
// marks it.
const std::string Cut = "<cut>";

// Writes a screen in which Cut stands for such a line feed.
void write_screen_with_cut_rows(const std::string &bytes) {
    size_t at = 0;
    for (size_t cut; (cut = bytes.find(Cut, at)) != std::string::npos; at = cut + Cut.size()) {
        console_write(bytes.data() + at, cut - at);
        console_write("\n", 1);
        console_mark_cut_row();
    }
    write_screen(bytes.substr(at));
}

// A row holds at most 127 bytes: a line of 64 two-byte letters is cut
// inside its last letter, which shows whole at the start of the next row.
TEST(ConsoleTest, CharacterCutByTheRowLimitShowsWhole) {
    std::string letters;
    for (int i = 0; i < 64; ++i) {
        letters += "\xd1\x88"; // ш
    }
    reset_screen(TextMode);
    reset_console();
    write_screen_with_cut_rows(letters.substr(0, 127) + Cut + "\r" + letters.substr(127) + "\n\r");
    std::string shown;
    for (int i = 0; i < 63; ++i) {
        shown += "ш";
    }
    EXPECT_EQ(screen_row(0), shown);
    EXPECT_EQ(screen_row(1), "ш");
}

TEST(ConsoleTest, CharacterCutAtTheEndOfAScreenEndsOnTheNext) {
    reset_screen(TextMode);
    reset_console();
    write_screen("row \xd1");
    write_screen(ESC "[2J\x88 next \xd1\x88");
    EXPECT_EQ(screen_row(0), "ш next ш");
}

// Screens one after the other, with Cut for a cut row's line feed, and then
// the end of the output; the rows as the last screen shows them.
struct HeldCase {
    const char *name;
    std::vector<std::string> screens;
    std::vector<std::string> rows;
};

const std::string Prompt = ESC "[25;1HPress any key to continue . . . ";

const HeldCase HeldCases[] = {
    // A line end ends a character, so these are broken UTF-8: code page 437.
    {"E1 before a line end", {"Fu\xe1\n\rnext\n\r"}, {"Fuß", "next"}},
    {"DF at the end of the last line", {"schwarz und wei\xdf\n\r"}, {"schwarz und wei▀"}},
    {"E1 and 82 on two lines", {"Fu\xe1\n\rcaf\x82\n\r"}, {"Fuß", "café"}},
    {"CD and BA of two lines are not one character", {"a \xcd\n\r\xba b\n\r"}, {"a ═", "║ b"}},
    {"a screen of UTF-8 but for a line end in a character",
     {"caf\xc3\xa9 \xc3\n\r\xa9\n\r"},
     {"caf├⌐ ├", "⌐"}},
    // A character cut at a screen's last row goes on at the next screen's first.
    {"cut between two screens",
     {"row \xd1" + Cut + "\r" + Prompt, ESC "[2J\x88 next\n\r"},
     {"ш next"}},
    {"held, and the next screen is code page 437",
     {"ab\xd1" + Cut + "\r" + Prompt, ESC "[2Jxy\xcd\n\r"},
     {"╤xy═"}},
    {"held, and the next screen ends the line", {"ab\xd1" + Cut + "\r", ESC "[2Jxy\n\r"}, {"╤xy"}},
    {"held to the end of the output", {"ab\xd1" + Cut + "\r", ESC "[2J"}, {"\uFFFD"}},
    {"held to the end, three bytes of four", {"\xf0\x9f\x98" + Cut + "\r", ESC "[2J"}, {"\uFFFD"}},
};

TEST(ConsoleTest, ACharacterHeldForItsContinuationIsNeverLost) {
    for (const HeldCase &c : HeldCases) {
        SCOPED_TRACE(c.name);
        reset_screen(TextMode);
        reset_console();
        for (const std::string &screen : c.screens) {
            write_screen_with_cut_rows(screen);
        }
        console_end();
        for (int row = 0; row < ScreenRows; ++row) {
            std::string expected = row < int(c.rows.size()) ? c.rows[row] : "";
            EXPECT_EQ(screen_row(row), expected) << "row " << row + 1;
        }
    }
}

TEST(ConsoleTest, WritingOverHalfAWideCharacterBlanksTheOther) {
    reset_screen(TextMode);
    reset_console();
    write_screen("\xe4\xb8\xad\xe6\x96\x87" ESC "[1;2Hx");
    EXPECT_EQ(screen_row(0), " x文");
}

TEST(ConsoleTest, WritingOverTheLeftHalfOfAWideCharacterBlanksItsRightHalf) {
    reset_screen(TextMode);
    reset_console();
    write_screen("\xe4\xb8\xad\xe6\x96\x87" ESC "[1;3Hx");
    EXPECT_EQ(screen_row(0), "中x");
    EXPECT_EQ(DosScreen.rows[0][1].part, CellPart::WideRight) << "the character before stays whole";
    EXPECT_EQ(DosScreen.rows[0][3].part, CellPart::Whole);
}

// Every wide character is its two halves side by side: no half of one is
// left behind when the other is written over.
void expect_wide_characters_whole() {
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            CellPart part = DosScreen.rows[row][column].part;
            bool left = column > 0 && DosScreen.rows[row][column - 1].part == CellPart::WideLeft;
            bool right = column + 1 < ScreenColumns &&
                         DosScreen.rows[row][column + 1].part == CellPart::WideRight;
            EXPECT_EQ(part == CellPart::WideRight, left)
                << "row " << row + 1 << ", column " << column + 1;
            EXPECT_EQ(part == CellPart::WideLeft, right)
                << "row " << row + 1 << ", column " << column + 1;
        }
    }
}

const std::string Dashes77(77, '-'), Dashes78(78, '-'), Dashes79(79, '-');

// Wide characters and marks at the right edge, where a character leaves the
// loop of a run for the one of a single character, and inside a row.
const ScreenCase EdgeCases[] = {
    {"a mark after a character in the last column",
     Dashes79 + "e\xcc\x81|",
     {Dashes79 + "e\u0301", "|"},
     1,
     1},
    {"a mark after a character in the last column, line wrap off",
     ESC "[=7l" + Dashes79 + "xe\xcc\x81" ESC "[?7h",
     {Dashes79 + "e\u0301"},
     0,
     79},
    {"a mark after a character written over half a wide one",
     "\xe4\xb8\xad" ESC "[1;2He\xcc\x81|",
     {" e\u0301|"},
     0,
     3},
    {"a mark after a wide character in columns 79 and 80",
     Dashes78 + "\xe4\xb8\xad\xcc\x81|",
     {Dashes78 + "中\u0301", "|"},
     1,
     1},
    {"a mark after the replacement of a wide character, line wrap off",
     ESC "[=7l" + Dashes79 + "\xe4\xb8\xad\xcc\x81" ESC "[?7h",
     {Dashes79 + "\uFFFD\u0301"},
     0,
     79},
    {"the left half in column 79 written over",
     Dashes78 + "\xe4\xb8\xad" ESC "[1;79Hx",
     {Dashes78 + "x"},
     0,
     79},
    {"the right half in column 80 written over",
     Dashes78 + "\xe4\xb8\xad" ESC "[1;80Hx",
     {Dashes78 + " x"},
     1,
     0},
    {"the left half in column 79 erased to the end of the line",
     Dashes78 + "\xe4\xb8\xad" ESC "[1;79H" ESC "[K",
     {Dashes78},
     0,
     78},
    {"a wide character in columns 79 and 80 over one a column before",
     Dashes77 + "\xe4\xb8\xad" ESC "[1;79H\xe6\x96\x87",
     {Dashes77 + " 文"},
     1,
     0},
    {"a wide character over the right half of one and the left of the next",
     "\xe4\xb8\xad\xe6\x96\x87" ESC "[1;2H\xe5\xad\x97|",
     {" 字|"},
     0,
     4},
};

TEST(ConsoleTest, WideCharactersAndMarksAtTheRightEdge) {
    for (const ScreenCase &c : EdgeCases) {
        check(c);
        SCOPED_TRACE(c.name);
        expect_wide_characters_whole();
    }
}

// The mark belongs to the cell that the terminal view draws: the left half.
TEST(ConsoleTest, AMarkAfterAWideCharacterIsOnItsLeftHalf) {
    reset_screen(TextMode);
    reset_console();
    write_screen("\xe4\xb8\xad\xcc\x81|");
    EXPECT_EQ(DosScreen.rows[0][0].mark, 0x0301u);
    EXPECT_EQ(DosScreen.rows[0][1].mark, 0u);
}

} // namespace
