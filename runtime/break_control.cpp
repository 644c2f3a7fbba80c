// The BREAK command: Ctrl-Break checking on or off, with Ctrl-C ignored while
// it is off, and the report of the current state.
#include "runtime/runtime.hpp"

// The vector break_off replaced. 0:0 means none is held, which is how both commands tell whether
// ignore_ctrl_c is installed.
InterruptVector SavedBreakVector = {0, 0};

namespace {

bool is_saved(InterruptVector vector) {
    return vector.offset != 0 || vector.segment != 0;
}

char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void break_on() {
    set_break_check(1);
    if (is_saved(SavedBreakVector)) {
        set_interrupt_vector(BreakVectorNumber, SavedBreakVector);
        // Cleared so that a repeated BREAK ON leaves the vector alone and the next BREAK OFF saves
        // it afresh.
        SavedBreakVector = {0, 0};
    }
}

void break_off() {
    set_break_check(0);
    // A second BREAK OFF must not save again: it would store the vector of ignore_ctrl_c and lose
    // the one to restore.
    if (!is_saved(SavedBreakVector)) {
        SavedBreakVector = get_interrupt_vector(BreakVectorNumber);
        set_interrupt_vector(BreakVectorNumber, vector_of_handler(ignore_ctrl_c));
    }
}

} // namespace

void break_command(const char *argument) {
    if (text_equal_nocase(argument, "ON")) {
        break_on();
    } else if (text_equal_nocase(argument, "OFF")) {
        break_off();
    } else if (*argument != 0) {
        print_text("*** ERROR *** Bad parameter after BREAK.\r\n");
    } else if (get_break_check() != 0) {
        print_text("BREAK is on\r\n");
    } else {
        print_text("BREAK is off\r\n");
    }
}

void ignore_ctrl_c() {}

bool text_equal_nocase(const char *a, const char *b) {
    for (; upper_case(*a) == upper_case(*b); ++a, ++b) {
        // The characters matched, so a NUL here ends both texts.
        if (*a == 0) {
            return true;
        }
    }
    return false;
}
