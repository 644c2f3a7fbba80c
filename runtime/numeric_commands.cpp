// The commands that take their numbers as texts: cursor position, text
// attribute and return code.
#include "runtime/runtime.hpp"

namespace {

enum : uint8_t { LongestNumber = sizeof("-2147483648") - 1 };

// ESC "[" from load time; the rest receives row ";" column "H" and a NUL.
// It holds any two numbers, so every position is sent whole.
char CursorSequenceBuffer[2 + LongestNumber + 1 + LongestNumber + 2] = {27, '['};

char *format_text_number(const char *text, char *destination) {
    uint32_t value;
    parse_long(text, &value);
    return format_long(value, destination);
}

} // namespace

void position_cursor(const char *row_text, const char *column_text) {
    char *end = format_text_number(row_text, CursorSequenceBuffer + 2);
    *end++ = ';';
    end = format_text_number(column_text, end);
    end[0] = 'H';
    end[1] = 0;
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
