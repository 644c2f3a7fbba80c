// The DOS console filter: a state machine over the bytes written to the
// console. A sequence is held from its ESC to its final byte, then passed
// whole or dropped whole; text passes at once.
#include "platform/dos/console_filter.hpp"

namespace {

enum : char { Esc = 27 };

// Where the filter stands. In a string of a sequence the state is the
// string's quote character, which is above these.
enum : char { InText, AfterEsc, InSequence };

// What the parameter bytes so far still let a sequence pass with: digits and
// ";" (the number form), a mode prefix and digits (the mode forms), or
// neither (0).
enum : uint8_t { WithParameters = 1, WithMode = 2 };

enum : uint8_t { PassedSequenceLimit = 2 + PassedParameterLimit };

struct ConsoleFilter {
    char state;
    uint8_t form;
    uint8_t length; // bytes held, from the ESC
    uint8_t semicolons;
    char held[SequenceLimit];
};

ConsoleFilter Filter;

// The final bytes of a set from 40h or from 60h, as bits by their low five bits.
constexpr uint32_t final_bits(const char *finals, char from) {
    uint32_t bits = 0;
    for (; *finals != 0; ++finals) {
        if ((*finals & ~31) == from) {
            bits |= 1u << (*finals & 31);
        }
    }
    return bits;
}

// The filter takes the table's forms as it stands, each checked as cheaply as
// its shape allows: the finals of numbers as bits, the two mode prefixes and
// the two mode finals each by one bit in which they differ.
constexpr const PassedForm &NumberForm = PassedForms[0];
constexpr const PassedForm &ModeForm = PassedForms[1];
constexpr const PassedForm &WrapForm = PassedForms[2];

constexpr bool same_text(const char *a, const char *b) {
    return *a == *b && (*a == 0 || same_text(a + 1, b + 1));
}

constexpr bool one_bit(char a, char b) {
    return a != b && ((a ^ b) & ((a ^ b) - 1)) == 0;
}

static_assert(sizeof PassedForms / sizeof PassedForms[0] == 3);
static_assert(NumberForm.prefix == 0 && NumberForm.separators && NumberForm.only == 0);
static_assert(ModeForm.prefix != 0 && !ModeForm.separators && ModeForm.only == 0);
static_assert(WrapForm.prefix != 0 && !WrapForm.separators && WrapForm.only != 0);
static_assert(one_bit(ModeForm.prefix, WrapForm.prefix));
static_assert(same_text(ModeForm.finals, WrapForm.finals) && ModeForm.finals[2] == 0 &&
              one_bit(ModeForm.finals[0], ModeForm.finals[1]));

constexpr char PrefixBit = ModeForm.prefix ^ WrapForm.prefix;
constexpr char Prefixes = ModeForm.prefix | WrapForm.prefix;
constexpr char ModeFinalBit = ModeForm.finals[0] ^ ModeForm.finals[1];
constexpr char ModeFinals = ModeForm.finals[0] | ModeForm.finals[1];

constexpr uint32_t ParameterFinals[2] = {final_bits(NumberForm.finals, 0x40),
                                         final_bits(NumberForm.finals, 0x60)};

bool is_digit(char byte) {
    return static_cast<uint8_t>(byte - '0') <= 9;
}

uint8_t form_of_final(char final) {
    if ((ParameterFinals[final >> 5 & 1] >> (final & 31) & 1) != 0) {
        return WithParameters;
    }
    return (final | ModeFinalBit) == ModeFinals ? WithMode : 0;
}

// The wrap form passes only with its one parameter byte; the parameter bytes
// of every other form were checked as they came. A mode form has a first
// parameter byte, so held[2] is this sequence's.
void end_sequence(char final) {
    Filter.state = InText;
    uint8_t length = Filter.length;
    uint8_t passes = Filter.form & form_of_final(final);
    if (passes == 0 || length > PassedSequenceLimit || Filter.semicolons >= PassedParameterCount) {
        return;
    }
    if (passes == WithMode && Filter.held[2] == WrapForm.prefix &&
        (length != 4 || Filter.held[3] != WrapForm.only)) {
        return;
    }
    Filter.held[length] = final;
    for (uint8_t i = 0; i <= length; ++i) {
        pass_to_console(Filter.held[i]);
    }
}

// The sequence is dropped; the byte shows as text.
void give_up(char byte) {
    Filter.state = InText;
    pass_to_console(byte);
}

} // namespace

void reset_console_filter() {
    Filter.state = InText;
}

void filter_console_byte(char byte) {
    char state = Filter.state;
    if (byte == Esc) {
        state = AfterEsc;
        Filter.form = WithParameters;
        Filter.length = 0;
        Filter.semicolons = 0;
    } else if (state == InText) {
        pass_to_console(byte);
        return;
    } else if (state > InSequence) {
        if (byte == state) {
            state = InSequence;
        }
    } else if (is_text_only(byte)) {
        give_up(byte);
        return;
    } else if (state == AfterEsc) {
        if (byte != '[') {
            Filter.state = InText;
            return;
        }
        state = InSequence;
    } else if (byte >= FirstFinal) {
        end_sequence(byte);
        return;
    } else if (byte == ';') {
        Filter.form &= WithParameters;
        ++Filter.semicolons;
    } else if (!is_digit(byte)) {
        // A mode prefix only as the first parameter byte; a quote opens a string.
        Filter.form = Filter.length == 2 && (byte | PrefixBit) == Prefixes ? WithMode : 0;
        if (opens_string(byte)) {
            state = byte;
        }
    }
    if (Filter.length == SequenceLimit) {
        give_up(byte);
        return;
    }
    Filter.state = state;
    Filter.held[Filter.length++] = byte;
}
