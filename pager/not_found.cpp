// The screen for an argument that stands for no ordinary file.
#include "pager/pager.hpp"
#include "runtime/runtime.hpp"

namespace {

enum : uint8_t { RowsAbove = 11, RowsBelow = 11 };

const char BoldRed[] = "\x1b[0;1;31m";
const char NotFoundText[] = "                               File not found \x1b[0;1m";
const char PressAnyKeyText[] = "                                Press any key\x1b[0m";
static_assert(sizeof(NotFoundText) - 1 == 52);
static_assert(sizeof(PressAnyKeyText) - 1 == 49);

void print_line_ends(uint8_t count) {
    while (count-- > 0) {
        print_text(LineEnd);
    }
}

} // namespace

void show_not_found() {
    print_text(ClearScreen);
    print_line_ends(RowsAbove);
    print_text(BoldRed);
    print_text(LineEnd);
    print_text(NotFoundText);
    print_line_ends(RowsBelow);
    print_text(PressAnyKeyText);
    print_text(LineEnd);
    pause_silently();
    finish();
}
