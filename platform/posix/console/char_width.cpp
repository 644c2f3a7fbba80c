#include "platform/posix/console/char_width.hpp"

#include <stddef.h>

namespace {

struct WidthRange {
    uint32_t first, last;
    int8_t width;
};

const WidthRange WidthRanges[] = {
#include "platform/posix/console/char_widths.inc"
};

constexpr size_t RangeCount = sizeof WidthRanges / sizeof WidthRanges[0];

// The stretch of characters the last answer came from: text keeps to one
// script, so the next character is most often in it too.
WidthRange Recent = {0x20, 0x7E, 1};

// The range holding character, or the stretch of one-column characters
// between two ranges.
WidthRange stretch_of(uint32_t character) {
    size_t low = 0, high = RangeCount;
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (character < WidthRanges[middle].first) {
            high = middle;
        } else if (character > WidthRanges[middle].last) {
            low = middle + 1;
        } else {
            return WidthRanges[middle];
        }
    }
    uint32_t first = low > 0 ? WidthRanges[low - 1].last + 1 : 0;
    uint32_t last = low < RangeCount ? WidthRanges[low].first - 1 : 0x10FFFF;
    return {first, last, 1};
}

} // namespace

int char_width(uint32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return 1;
    }
    if (character < Recent.first || character > Recent.last) {
        if (character > 0x10FFFF) {
            return -1;
        }
        Recent = stretch_of(character);
    }
    return Recent.width;
}
