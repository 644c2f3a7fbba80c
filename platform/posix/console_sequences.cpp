// An escape sequence is carried out only when it is complete, is one the
// console knows and has digits and ";" for parameters; every other sequence
// is dropped whole. A new sequence begins at every ESC, and what was held of
// the one before is dropped, never shown. A sequence that grows too long is
// dropped and the byte that outgrew it is text again, as is a control or a
// byte from 80h up that cannot belong to a sequence, so that no line end and
// no character is ever swallowed with a broken one.
#include "platform/posix/console_sequences.hpp"

#include "platform/posix/screen.hpp"

uint8_t ConsoleAttribute = DefaultAttribute;
bool ConsoleColoured = false;
bool ConsoleLineWrap = true;

namespace {

enum : unsigned char { Esc = 27, Del = 127 };
enum : uint8_t {
    MaxParameters = 16, // more are read and dropped
    SequenceLimit = 64, // bytes between "[" and the final byte
    QuoteLimit = 128,   // bytes of a quoted string (a key reassignment holds them)
};

enum class State : uint8_t { Text, Escape, Sequence, Quote };

struct Parser {
    State state;
    uint8_t length;       // bytes between "[" and here, quoted strings left out
    uint8_t quote_length; // bytes of the quoted string being read
    // Parameter values are kept in 8 bits, as the DOS console keeps them.
    uint8_t parameters[MaxParameters];
    uint8_t count; // parameters begun, up to MaxParameters + 1
    char prefix;   // "=" or "?" before the parameters, or 0
    bool plain;    // the parameters are digits and ";" only
    unsigned char quote;
    uint8_t saved_row, saved_column;
};

Parser Sequence;

uint8_t parameter(uint8_t index) {
    return index < Sequence.count && index < MaxParameters ? Sequence.parameters[index] : 0;
}

// A count or position parameter: 0 and missing both mean 1.
uint8_t at_least_one(uint8_t index) {
    uint8_t value = parameter(index);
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

void move_to() {
    set_cursor(limited(at_least_one(0), ScreenRows) - 1,
               limited(at_least_one(1), ScreenColumns) - 1);
}

void move_up() {
    uint8_t row = cursor_row(), count = at_least_one(0);
    set_cursor(row > count ? row - count : 0, cursor_column());
}

void move_down() {
    set_cursor(limited(cursor_row() + at_least_one(0), ScreenRows - 1), cursor_column());
}

void move_right() {
    set_cursor(cursor_row(), limited(cursor_column() + at_least_one(0), ScreenColumns - 1));
}

void move_left() {
    uint8_t column = cursor_column(), count = at_least_one(0);
    set_cursor(cursor_row(), column > count ? column - count : 0);
}

void save_cursor() {
    Sequence.saved_row = cursor_row();
    Sequence.saved_column = cursor_column();
}

void restore_cursor() {
    set_cursor(Sequence.saved_row, Sequence.saved_column);
}

// Every erase of the screen clears all of it, in the console's colours, and
// homes the cursor.
void erase_screen() {
    clear_screen(ConsoleAttribute);
}

void erase_line() {
    erase_to_end_of_line(ConsoleAttribute);
}

// ANSI colour numbers 0 to 7 in the order of the colour card's bits.
const uint8_t CardColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void select_one_rendition(uint8_t value) {
    uint8_t &attribute = ConsoleAttribute;
    if (value == 0) {
        attribute = DefaultAttribute;
    } else if (value == 1) {
        attribute |= 0x08;
    } else if (value == 5) {
        attribute |= 0x80;
    } else if (value == 7) {
        attribute = 0x70;
    } else if (value >= 30 && value <= 37) {
        attribute = static_cast<uint8_t>((attribute & 0xF8) | CardColour[value - 30]);
    } else if (value >= 40 && value <= 47) {
        attribute = static_cast<uint8_t>((attribute & 0x8F) | CardColour[value - 40] << 4);
    }
}

// A rendition is in force unless the last value was a reset.
void select_rendition() {
    uint8_t count = Sequence.count > 0 ? Sequence.count : 1;
    for (uint8_t index = 0; index < count && index < MaxParameters; ++index) {
        select_one_rendition(parameter(index));
        ConsoleColoured = parameter(index) != 0;
    }
}

enum : uint8_t { LineWrapMode = 7 };

// A video mode (0 to 6, 13 to 19) is set anew, which clears the screen; mode
// 7 is line wrap. Other values mean nothing.
void set_mode(bool on) {
    uint8_t mode = parameter(0);
    if (mode == LineWrapMode) {
        ConsoleLineWrap = on;
    } else if (Sequence.prefix == '=' && (mode <= 6 || (mode >= 13 && mode <= 19))) {
        DosScreen.video_mode = mode;
        clear_screen(DefaultAttribute);
    }
}

void set_mode_on() {
    set_mode(true);
}

void set_mode_off() {
    set_mode(false);
}

struct ConsoleCommand {
    char final;
    char prefix;
    void (*carry_out)();
};

const ConsoleCommand ConsoleCommands[] = {
    {'H', 0, move_to},        {'f', 0, move_to},          {'A', 0, move_up},
    {'B', 0, move_down},      {'C', 0, move_right},       {'D', 0, move_left},
    {'s', 0, save_cursor},    {'u', 0, restore_cursor},   {'J', 0, erase_screen},
    {'K', 0, erase_line},     {'m', 0, select_rendition}, {'h', '=', set_mode_on},
    {'l', '=', set_mode_off}, {'h', '?', set_mode_on},    {'l', '?', set_mode_off},
};

void carry_out(char final) {
    for (const ConsoleCommand &command : ConsoleCommands) {
        if (command.final == final && command.prefix == Sequence.prefix) {
            command.carry_out();
            return;
        }
    }
}

bool is_control(unsigned char byte) {
    return byte < 0x20 || byte >= Del;
}

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// The sequence is dropped; the byte is to be taken afresh as text.
bool give_up() {
    Sequence.state = State::Text;
    return false;
}

void begin_sequence() {
    Sequence.state = State::Sequence;
    Sequence.length = 0;
    Sequence.count = 0;
    Sequence.prefix = 0;
    Sequence.plain = true;
}

bool take_text(unsigned char byte) {
    put_console_text(byte);
    return true;
}

// ESC and a byte that can end a sequence are dropped together; the console
// knows no sequence but those that "[" begins.
bool take_escape(unsigned char byte) {
    if (byte == '[') {
        begin_sequence();
        return true;
    }
    Sequence.state = State::Text;
    return !is_control(byte);
}

void take_digit(unsigned char byte) {
    if (Sequence.count == 0) {
        Sequence.count = 1;
        Sequence.parameters[0] = 0;
    }
    uint8_t index = Sequence.count - 1;
    if (index < MaxParameters) {
        uint8_t &value = Sequence.parameters[index];
        value = static_cast<uint8_t>(value * 10 + (byte - '0'));
    }
}

void take_separator() {
    if (Sequence.count == 0) {
        Sequence.count = 1;
        Sequence.parameters[0] = 0;
    }
    if (Sequence.count <= MaxParameters) {
        if (Sequence.count < MaxParameters) {
            Sequence.parameters[Sequence.count] = 0;
        }
        ++Sequence.count;
    }
}

bool take_sequence(unsigned char byte) {
    if (is_control(byte) || ++Sequence.length > SequenceLimit) {
        return give_up();
    }
    if (is_final(byte)) {
        if (Sequence.plain) {
            carry_out(static_cast<char>(byte));
        }
        Sequence.state = State::Text;
    } else if (is_digit(byte)) {
        take_digit(byte);
    } else if (byte == ';') {
        take_separator();
    } else if ((byte == '=' || byte == '?') && Sequence.length == 1) {
        Sequence.prefix = static_cast<char>(byte);
    } else if (byte == '"' || byte == '\'') {
        Sequence.quote = byte;
        Sequence.plain = false;
        Sequence.quote_length = 0;
        Sequence.state = State::Quote;
    } else {
        Sequence.plain = false;
    }
    return true;
}

// A quoted string of a key reassignment: any printable byte up to the quote.
bool take_quote(unsigned char byte) {
    if (is_control(byte) || ++Sequence.quote_length > QuoteLimit) {
        return give_up();
    }
    if (byte == Sequence.quote) {
        Sequence.state = State::Sequence;
    }
    return true;
}

using Handler = bool (*)(unsigned char byte);

// In the order of State.
const Handler Handlers[] = {take_text, take_escape, take_sequence, take_quote};

} // namespace

void parse_console_byte(unsigned char byte) {
    if (byte == Esc) {
        Sequence.state = State::Escape; // in any state: what was held is dropped
        return;
    }
    if (Sequence.state == State::Text) {
        put_console_text(byte);
        return;
    }
    // A handler that cannot take the byte has ended its sequence; the byte is
    // then taken afresh, at the latest as text.
    while (!Handlers[static_cast<uint8_t>(Sequence.state)](byte)) {
    }
}

bool console_reads_text() {
    return Sequence.state == State::Text;
}

void reset_console_sequences() {
    Sequence = Parser{};
    ConsoleAttribute = DefaultAttribute;
    ConsoleColoured = false;
    ConsoleLineWrap = true;
}
