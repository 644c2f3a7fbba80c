// What the DOS console does for each sequence it carries out: cursor moves,
// erases, colours and modes on the DOS screen, with the DOS meaning of each.
#include "platform/posix/console/console_state.hpp"
#include "platform/posix/console/screen.hpp"

namespace {

uint8_t number(const ConsoleSequence &sequence, uint8_t index) {
    return index < sequence.count ? sequence.numbers[index] : 0;
}

// A count or position parameter: 0 and missing both mean 1.
uint8_t at_least_one(const ConsoleSequence &sequence, uint8_t index) {
    uint8_t value = number(sequence, index);
    return value != 0 ? value : 1;
}

uint8_t cursor_row() {
    return DosScreen.row < ScreenRows ? DosScreen.row : ScreenRows - 1;
}

uint8_t cursor_column() {
    return DosScreen.column < ScreenColumns ? DosScreen.column : ScreenColumns - 1;
}

uint8_t limited(unsigned value, unsigned limit) {
    return static_cast<uint8_t>(value < limit ? value : limit);
}

void move_to(const ConsoleSequence &sequence) {
    set_cursor(limited(at_least_one(sequence, 0), ScreenRows) - 1,
               limited(at_least_one(sequence, 1), ScreenColumns) - 1);
}

void move_up(const ConsoleSequence &sequence) {
    uint8_t row = cursor_row(), count = at_least_one(sequence, 0);
    set_cursor(row > count ? row - count : 0, cursor_column());
}

void move_down(const ConsoleSequence &sequence) {
    set_cursor(limited(cursor_row() + at_least_one(sequence, 0), ScreenRows - 1), cursor_column());
}

void move_right(const ConsoleSequence &sequence) {
    set_cursor(cursor_row(),
               limited(cursor_column() + at_least_one(sequence, 0), ScreenColumns - 1));
}

void move_left(const ConsoleSequence &sequence) {
    uint8_t column = cursor_column(), count = at_least_one(sequence, 0);
    set_cursor(cursor_row(), column > count ? column - count : 0);
}

void save_cursor(const ConsoleSequence &) {
    Console.saved_row = cursor_row();
    Console.saved_column = cursor_column();
}

void restore_cursor(const ConsoleSequence &) {
    set_cursor(Console.saved_row, Console.saved_column);
}

// Every erase of the screen clears all of it, in the console's colours, and
// homes the cursor.
void erase_screen(const ConsoleSequence &) {
    clear_screen(Console.attribute);
}

void erase_line(const ConsoleSequence &) {
    erase_to_end_of_line(Console.attribute);
}

void select_one_rendition(uint8_t value) {
    uint8_t &attribute = Console.attribute;
    if (value == 0) {
        attribute = DefaultAttribute;
    } else if (value == 1) {
        attribute |= 0x08;
    } else if (value == 5) {
        attribute |= 0x80;
    } else if (value == 7) {
        attribute = 0x70;
    } else if (value >= 30 && value <= 37) {
        attribute = static_cast<uint8_t>((attribute & 0xF8) | AnsiCardColours[value - 30]);
    } else if (value >= 40 && value <= 47) {
        attribute = static_cast<uint8_t>((attribute & 0x8F) | AnsiCardColours[value - 40] << 4);
    }
}

// Once a colour is selected, text is written in the console's attribute; a
// reset (0) makes that white on black and keeps it in force, as ANSI.SYS
// does, rather than handing text back the attribute of its cell.
void select_rendition(const ConsoleSequence &sequence) {
    uint8_t count = sequence.count > 0 ? sequence.count : 1;
    for (uint8_t index = 0; index < count; ++index) {
        select_one_rendition(number(sequence, index));
        Console.coloured = Console.coloured || number(sequence, index) != 0;
    }
}

enum : uint8_t { LineWrapMode = 7 };

// A video mode (0 to 6, 13 to 19) is set anew, which clears the screen; mode
// 7 is line wrap. Other values mean nothing.
void set_mode(const ConsoleSequence &sequence, bool on) {
    uint8_t mode = number(sequence, 0);
    if (mode == LineWrapMode) {
        Console.line_wrap = on;
    } else if (sequence.prefix == '=' && (mode <= 6 || (mode >= 13 && mode <= 19))) {
        DosScreen.video_mode = mode;
        clear_screen(DefaultAttribute);
    }
}

void set_mode_on(const ConsoleSequence &sequence) {
    set_mode(sequence, true);
}

void set_mode_off(const ConsoleSequence &sequence) {
    set_mode(sequence, false);
}

struct ConsoleCommand {
    char final;
    char prefix;
    void (*carry_out)(const ConsoleSequence &sequence);
};

// One for each final byte and prefix of the passed sequences' table.
const ConsoleCommand ConsoleCommands[] = {
    {'H', 0, move_to},        {'f', 0, move_to},          {'A', 0, move_up},
    {'B', 0, move_down},      {'C', 0, move_right},       {'D', 0, move_left},
    {'s', 0, save_cursor},    {'u', 0, restore_cursor},   {'J', 0, erase_screen},
    {'K', 0, erase_line},     {'m', 0, select_rendition}, {'h', '=', set_mode_on},
    {'l', '=', set_mode_off}, {'h', '?', set_mode_on},    {'l', '?', set_mode_off},
};

} // namespace

bool carry_out_sequence(const ConsoleSequence &sequence) {
    for (const ConsoleCommand &command : ConsoleCommands) {
        if (command.final == sequence.final && command.prefix == sequence.prefix) {
            command.carry_out(sequence);
            return true;
        }
    }
    return false;
}
