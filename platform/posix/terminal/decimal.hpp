// Numbers in decimal, as the terminal view and the size notice write them.
#pragma once

#include <stddef.h>

// The digits of a number, at the end of their buffer.
struct Decimal {
    char buffer[10];
    size_t count;
    const char *digits() const {
        return buffer + sizeof buffer - count;
    }
};

inline Decimal decimal(unsigned number) {
    Decimal decimal;
    decimal.count = 0;
    do {
        decimal.buffer[sizeof decimal.buffer - ++decimal.count] =
            static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return decimal;
}
