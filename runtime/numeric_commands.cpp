// The commands that take their numbers as texts: cursor position, text
// attribute and return code.
#include "runtime/runtime.hpp"

namespace {

enum : uint8_t { SequenceRoom = 12 }; // bytes after ESC "[", the NUL included

// ESC "[" from load time; the rest receives row ";" column "H" and a NUL.
char CursorSequenceBuffer[2 + SequenceRoom] = {27, '['};

// Long enough for any 32-bit value: a sign, ten digits and a NUL.
using NumberText = char[12];

uint16_t format_text_number(const char *text, char *destination) {
    uint32_t value;
    parse_long(text, &value);
    return static_cast<uint16_t>(format_long(value, destination) - destination);
}

} // namespace

// A row and column that would not fit the buffer together send nothing: a
// console given a cut sequence would put the cursor somewhere else entirely.
void position_cursor(const char *row_text, const char *column_text) {
    NumberText row, column;
    uint16_t length = format_text_number(row_text, row) + format_text_number(column_text, column);
    if (length + sizeof(";H") > SequenceRoom) {
        return;
    }
    char *end = copy_text(row, CursorSequenceBuffer + 2) - 1;
    *end++ = ';';
    end = copy_text(column, end) - 1;
    copy_text("H", end);
    print_text(CursorSequenceBuffer);
}

void set_text_attribute(const char *text) {
    uint32_t value;
    parse_long(text, &value);
    TextAttribute = static_cast<uint8_t>(value);
}

void exit_with_text_code(const char *text) {
    uint32_t value;
    parse_long(text, &value);
    terminate(static_cast<uint8_t>(value));
}
