// A small terminal of any size, for the fuzz targets to feed what the view
// sends and read back what a terminal would show: cells of a character, a
// mark and colours as a DOS attribute, and the cursor. It reads the
// sequences the view may send (cursor position, column, clear, erase to the
// end of the line, colours) and CR, LF and the bell, wraps at its right edge
// and scrolls at its bottom as a terminal does, and fails on any other byte
// or on an erase where terminals differ. It counts the width of a character
// as leaf does (char_width.hpp): the view is checked for where it puts
// characters, not for the width table. With older_widths, it is a terminal
// whose width table is older than leaf's: a wide character that is not wide
// on every terminal (agreed_widths.hpp) takes one column.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct ModelCell {
    uint32_t character; // 0 in the right half of a wide character
    uint32_t mark;
    uint8_t attribute;
    bool right_half;
};

struct ModelTerminal {
    unsigned rows = 25, columns = 80;
    std::vector<ModelCell> cells = std::vector<ModelCell>(rows * columns, blank(0x07));
    unsigned row = 0, column = 0;
    bool wrap_pending = false; // a character stood in the last column
    bool older_widths = false;
    uint8_t attribute = 0x07;
    std::string pending; // a sequence or character cut between two writes

    static ModelCell blank(uint8_t attribute) {
        return {' ', 0, attribute, false};
    }
    ModelCell &at(unsigned r, unsigned c);

    // A new window size: what fits stays, the cursor stays inside.
    void resize(unsigned new_rows, unsigned new_columns);
    void feed(const char *bytes, size_t size);

    // The text of a row, without the blanks at its end.
    std::string text(unsigned r);
};

// Ends the run with what went wrong.
[[noreturn]] void model_failure(const char *what, unsigned row = 0, unsigned column = 0);
