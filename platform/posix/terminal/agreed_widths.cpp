#include "platform/posix/terminal/agreed_widths.hpp"

#include <stddef.h>

namespace {

struct Range {
    uint32_t first, last;
};

constexpr Range WideEverywhere[] = {
#include "platform/posix/terminal/agreed_widths.inc"
};

constexpr size_t RangeCount = sizeof WideEverywhere / sizeof WideEverywhere[0];

// The range the last character was found in: text keeps to one script, so
// the next one is most often in it too.
Range Recent = WideEverywhere[0];

} // namespace

bool wide_on_every_terminal(uint32_t character) {
    if (character >= Recent.first && character <= Recent.last) {
        return true;
    }
    size_t low = 0, high = RangeCount;
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (character < WideEverywhere[middle].first) {
            high = middle;
        } else if (character > WideEverywhere[middle].last) {
            low = middle + 1;
        } else {
            Recent = WideEverywhere[middle];
            return true;
        }
    }
    return false;
}
