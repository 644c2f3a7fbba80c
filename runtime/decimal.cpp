// Signed 32-bit decimal conversion in both directions, wrapping modulo 2^32.
#include "runtime/runtime.hpp"

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

const uint32_t PowersOfTen[] = {1000000000, 100000000, 10000000, 1000000, 100000,
                                10000,      1000,      100,      10};

} // namespace

const char *parse_long(const char *text, uint32_t *value) {
    while (*text == ' ') {
        ++text;
    }
    bool negative = *text == '-';
    if (negative || *text == '+') {
        ++text;
    }
    uint32_t number = 0;
    while (is_digit(*text)) {
        number = number * 10 + static_cast<uint32_t>(*text++ - '0');
    }
    ++text; // the byte that ended the digits is consumed
    *value = negative ? negate_long(number) : number;
    return text;
}

uint32_t negate_long(uint32_t value) {
    return ~value + 1;
}

char *format_long(uint32_t value, char *destination) {
    if (value & 0x80000000u) {
        *destination++ = '-';
        // 0x80000000 negates to itself, but the unsigned digits below still come out right, as
        // -2147483648.
        value = negate_long(value);
    }
    bool written = false;
    for (uint32_t power : PowersOfTen) {
        char digit = '0';
        // Counts the digit by subtraction; value stays below ten times the power, so it never
        // passes '9'.
        while (value >= power) {
            value -= power;
            ++digit;
        }
        // Drops leading zeros only: 305 gives '3', then '0', and the units digit follows the loop,
        // so 0 still prints as "0".
        if (digit != '0' || written) {
            *destination++ = digit;
            written = true;
        }
    }
    *destination++ = static_cast<char>('0' + value);
    *destination = 0;
    // Points at the NUL, not past it as copy_text does, so position_cursor can append over it.
    return destination;
}
