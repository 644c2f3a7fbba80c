#include "platform/posix/console/char_width.hpp"

#include <stddef.h>

namespace {

struct WidthRange {
    uint32_t first, last;
    int8_t width;
};

constexpr WidthRange WidthRanges[] = {
#include "platform/posix/console/char_widths.inc"
};

constexpr size_t RangeCount = sizeof WidthRanges / sizeof WidthRanges[0];
constexpr uint32_t LastCharacter = 0x10FFFF;

// The first range from range on that does not end before character.
constexpr size_t range_from(size_t range, uint32_t character) {
    while (range < RangeCount && WidthRanges[range].last < character) {
        ++range;
    }
    return range;
}

// The width of each character from first to last when they all take the
// same, else Mixed; range is the first range that does not end before first.
// Between two ranges every character takes one column.
enum : int { Mixed = -2 };

constexpr int width_of_all(size_t range, uint32_t first, uint32_t last) {
    if (range == RangeCount || WidthRanges[range].first > last) {
        return 1;
    }
    const WidthRange &found = WidthRanges[range];
    return found.first <= first && found.last >= last ? found.width : int{Mixed};
}

// The table the ranges make, for a look-up in two steps: characters in
// blocks of 256, and for each block the width all its characters take
// (Uniform + 1 + width) or the number of its row of widths, two bits a
// character (width + 1), four to a byte. It is made going through the
// blocks and the ranges together, once.
enum : uint32_t { BlockBits = 8, BlockSize = 1 << BlockBits };
enum : size_t { BlockCount = (LastCharacter + 1) >> BlockBits, Uniform = 0xFC };

constexpr uint32_t first_of(size_t block) {
    return static_cast<uint32_t>(block << BlockBits);
}

constexpr size_t mixed_block_count() {
    size_t count = 0;
    for (size_t block = 0, range = 0; block < BlockCount; ++block) {
        range = range_from(range, first_of(block));
        count += width_of_all(range, first_of(block), first_of(block) + BlockSize - 1) == Mixed;
    }
    return count;
}

constexpr size_t MixedBlockCount = mixed_block_count();
static_assert(MixedBlockCount < Uniform);

struct WidthTable {
    uint8_t blocks[BlockCount];
    uint8_t widths[MixedBlockCount][BlockSize / 4];
};

constexpr WidthTable make_table() {
    WidthTable table = {};
    size_t mixed = 0;
    for (size_t block = 0, range = 0; block < BlockCount; ++block) {
        uint32_t first = first_of(block);
        range = range_from(range, first);
        int width = width_of_all(range, first, first + BlockSize - 1);
        if (width != Mixed) {
            table.blocks[block] = static_cast<uint8_t>(Uniform + 1 + width);
            continue;
        }
        table.blocks[block] = static_cast<uint8_t>(mixed);
        for (uint32_t at = 0, in = range; at < BlockSize; ++at) {
            in = range_from(in, first + at);
            width = width_of_all(in, first + at, first + at);
            table.widths[mixed][at / 4] |= static_cast<uint8_t>((width + 1) << at % 4 * 2);
        }
        ++mixed;
    }
    return table;
}

constinit const WidthTable Widths = make_table();

} // namespace

int char_width(uint32_t character) {
    if (character >= 0x20 && character < 0x7F) {
        return 1;
    }
    if (character > LastCharacter) {
        return -1;
    }
    unsigned block = Widths.blocks[character >> BlockBits];
    if (block >= Uniform) {
        return static_cast<int>(block - Uniform) - 1;
    }
    unsigned at = character % BlockSize;
    return (Widths.widths[block][at / 4] >> at % 4 * 2 & 3) - 1;
}
