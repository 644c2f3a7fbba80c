/*
 * Finds a character's width by binary search over a table of inclusive ranges, with a default for
 * characters that no range covers.
 */
#include "platform/posix/char_width.hpp"

#include <stddef.h>

namespace {

struct WidthRange {
    uint32_t first, last;
    int8_t width;
};

// The ranges must ascend without overlapping, or the search can miss one.
const WidthRange WidthRanges[] = {
#include "platform/posix/char_widths.inc"
};

} // namespace

int char_width(uint32_t character) {
    size_t low = 0, high = sizeof WidthRanges / sizeof WidthRanges[0];
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (character < WidthRanges[middle].first) {
            high = middle;
        } else if (character > WidthRanges[middle].last) {
            low = middle + 1;
        } else {
            return WidthRanges[middle].width;
        }
    }
    // Between ranges the width is 1; past 10FFFFh, the last Unicode code point, it is -1.
    return character > 0x10FFFF ? -1 : 1;
}
