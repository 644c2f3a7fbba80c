// The DOS screen read back for the tests: rows as UTF-8 text, cells'
// attributes, the cursor.
#pragma once

#include <string>

#include "platform/posix/console/screen.hpp"
#include "platform/posix/console/utf8.hpp"

// Row row as text, trailing blanks left out; a wide character once, a mark
// after its character.
inline std::string screen_row(int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column) {
        const Cell &cell = DosScreen.rows[row][column];
        char bytes[Utf8MaxBytes];
        if (cell.part != CellPart::WideRight) {
            text.append(bytes, encode_utf8(cell.character, bytes));
        }
        if (cell.mark != 0) {
            text.append(bytes, encode_utf8(cell.mark, bytes));
        }
    }
    return text.erase(text.find_last_not_of(' ') + 1);
}

inline uint8_t screen_attribute(int row, int column) {
    return DosScreen.rows[row][column].attribute;
}
