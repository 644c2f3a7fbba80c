#include "platform/posix/console/screen.hpp"

#include "platform/posix/console/cp437.hpp"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Where a run of plain text starts, and what stands in its way.
struct RunCase {
    const char *name;
    uint8_t row, column;
    int attribute;
    bool line_wrap;
    std::vector<uint8_t> wide_at; // columns of row 0 where a wide character begins
};

const RunCase RunCases[] = {
    {"from the start of a row", 0, 0, KeepAttribute, true, {}},
    {"into the last column, wrapping", 0, 70, 0x1E, true, {}},
    {"into the last column, not wrapping", 0, 75, KeepAttribute, false, {}},
    {"from the last column", 0, 79, 0x4F, true, {}},
    {"at the bottom, scrolling", 24, 60, 0x2A, true, {}},
    {"over wide characters", 0, 3, 0x1E, true, {4, 9, 78}},
    {"from the right half of a wide character", 0, 5, KeepAttribute, true, {4}},
    {"off the screen, as the BIOS can put the cursor", 25, 10, 0x07, true, {}},
    {"beyond the last column", 0, 83, 0x07, false, {}},
};

void set_up(const RunCase &c) {
    reset_screen(TextMode);
    for (uint8_t column = 0; column < ScreenColumns; ++column) {
        DosScreen.rows[0][column].attribute = static_cast<uint8_t>(column); // for KeepAttribute
    }
    for (uint8_t column : c.wide_at) {
        set_cursor(0, column);
        put_character(0x4E2D, 0x07, true);
    }
    set_cursor(c.row, c.column);
    put_character('@', 0x07, true); // so that last_written is set before the run
    set_cursor(c.row, c.column);
}

std::vector<uint8_t> screen_bytes() {
    std::vector<uint8_t> bytes;
    for (Cell *row : DosScreen.rows) {
        const uint8_t *cells = reinterpret_cast<const uint8_t *>(row);
        bytes.insert(bytes.end(), cells, cells + ScreenColumns * sizeof(Cell));
    }
    bytes.push_back(DosScreen.row);
    bytes.push_back(DosScreen.column);
    return bytes;
}

// Where on the screen a cell is, as row * columns + column; -1 for none.
int position_of(const Cell *cell) {
    for (int row = 0; row < ScreenRows; ++row) {
        if (cell >= DosScreen.rows[row] && cell < DosScreen.rows[row] + ScreenColumns) {
            return row * ScreenColumns + static_cast<int>(cell - DosScreen.rows[row]);
        }
    }
    return -1;
}

// The runs put at once: bytes of every value as the code page's characters,
// and characters of every width (a mark, a wide one, one never shown).
std::vector<unsigned char> code_page_run() {
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 300; ++i) {
        bytes.push_back(static_cast<unsigned char>(i < 100 ? ' ' + i % 95 : i - 44));
    }
    return bytes;
}

std::vector<uint32_t> character_run() {
    const uint32_t pattern[] = {'a', 0x4E2D, 0x0301, 'b', 0x1F600, 0x202E, 0x00E9, 0x3042, 0x3042};
    std::vector<uint32_t> characters;
    for (int i = 0; i < 120; ++i) {
        characters.push_back(i % 3 == 0 ? pattern[i / 3 % 9] : ' ' + i % 95);
    }
    return characters;
}

// A run put at once leaves the screen as its characters put one by one.
TEST(ScreenTest, RunIsPutAsItsCharactersOneByOne) {
    const std::vector<unsigned char> bytes = code_page_run();
    const std::vector<uint32_t> characters = character_run();
    for (const RunCase &c : RunCases) {
        SCOPED_TRACE(c.name);
        for (bool code_page : {true, false}) {
            SCOPED_TRACE(code_page ? "code page" : "characters");
            set_up(c);
            if (code_page) {
                for (unsigned char byte : bytes) {
                    put_character(cp437_character(byte), c.attribute, c.line_wrap);
                }
            } else {
                for (uint32_t character : characters) {
                    put_character(character, c.attribute, c.line_wrap);
                }
            }
            std::vector<uint8_t> expected = screen_bytes();
            int expected_last = position_of(DosScreen.last_written);

            set_up(c);
            if (code_page) {
                put_code_page_characters(bytes.data(), bytes.size(), c.attribute, c.line_wrap);
            } else {
                put_characters(characters.data(), characters.size(), c.attribute, c.line_wrap);
            }
            EXPECT_EQ(screen_bytes(), expected);
            EXPECT_EQ(position_of(DosScreen.last_written), expected_last);
        }
    }
}

// Whatever is written, every row's cells from its blanks_from on are blanks
// in the default colours: the view looks for a row's text before it only.
struct BlanksCase {
    const char *name;
    void (*write)();
};

void put_text_at(uint8_t row, uint8_t column, const char *text, int attribute) {
    set_cursor(row, column);
    for (; *text != 0; ++text) {
        put_character(static_cast<unsigned char>(*text), attribute, true);
    }
}

const BlanksCase BlanksCases[] = {
    {"text in a row", [] { put_text_at(3, 10, "text", KeepAttribute); }},
    {"a run wrapping into the next row",
     [] {
         const unsigned char run[20] = {0xC9, 0xCD, 0xCD, 0xBB, 'a', 'b', 'c', 'd', 'e', 'f',
                                        0xB0, 0xB1, 0xB2, 0xDB, 'g', 'h', 'i', 'j', 'k', 'l'};
         set_cursor(5, 70);
         put_code_page_characters(run, sizeof run, 0x1E, true);
     }},
    {"a wide character whose right half is left in its colours",
     [] {
         set_cursor(7, 30);
         put_character(0x4E2D, 0x1E, true);
         set_cursor(7, 30);
         write_cell('x', DefaultAttribute);
     }},
    {"an erase to the end of the line in colour",
     [] {
         set_cursor(9, 40);
         erase_to_end_of_line(0x4F);
     }},
    {"a clear in colour", [] { clear_screen(0x4F); }},
    {"a clear in the default colours after text",
     [] {
         put_text_at(2, 0, "a longer row of text", KeepAttribute);
         clear_screen(DefaultAttribute);
         put_text_at(2, 0, "short", KeepAttribute);
     }},
    {"rows scrolled up",
     [] {
         put_text_at(24, 60, "at the bottom", 0x1E);
         for (int i = 0; i < 3; ++i) {
             line_feed();
         }
     }},
};

TEST(ScreenTest, BlanksFromBoundsEveryRowsText) {
    const Cell blank = Cell{' ', 0, DefaultAttribute, CellPart::Whole, 0};
    for (const BlanksCase &c : BlanksCases) {
        SCOPED_TRACE(c.name);
        reset_screen(TextMode);
        c.write();
        for (int row = 0; row < ScreenRows; ++row) {
            for (int column = DosScreen.blanks_from[row]; column < ScreenColumns; ++column) {
                const Cell &cell = DosScreen.rows[row][column];
                EXPECT_EQ(memcmp(&cell, &blank, sizeof blank), 0)
                    << "row " << row << ", column " << column;
            }
        }
    }
}

} // namespace
