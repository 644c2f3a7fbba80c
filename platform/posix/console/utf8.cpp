#include "platform/posix/console/utf8.hpp"

namespace {

// The bytes that begin a character, its length, and the range of the byte
// after each (the later ones are 80h to BFh).
struct Utf8Lead {
    unsigned char first, last;
    uint8_t length;
    unsigned char second_low, second_high;
};

constexpr Utf8Lead Utf8Leads[] = {
    {0xC2, 0xC2, 2, 0xA0, 0xBF}, {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};
constexpr uint8_t LeadCount = sizeof Utf8Leads / sizeof Utf8Leads[0];

// The states: the start; the second byte of a character, one for each range
// of first bytes; then the last two bytes, and the last, of any character.
// A character begins with code 0, and each byte shifts in its bits.
enum : uint8_t { FirstSecond = 1, TwoMore = FirstSecond + LeadCount, OneMore };
static_assert(OneMore + 1 == Utf8States);

// The state after a second byte that leaves more bytes to come.
constexpr uint8_t after_second(uint8_t length) {
    return length == 2 ? uint8_t{Utf8Done} : length == 3 ? uint8_t{OneMore} : uint8_t{TwoMore};
}

constexpr void set_range(uint8_t *next, unsigned first, unsigned last, uint8_t state) {
    for (unsigned byte = first; byte <= last; ++byte) {
        next[byte] = state;
    }
}

constexpr Utf8Table make_table() {
    Utf8Table table = {};
    for (auto &next : table.next) {
        set_range(next, 0x00, 0xFF, Utf8Broken);
    }
    for (uint8_t lead = 0; lead < LeadCount; ++lead) {
        const Utf8Lead &range = Utf8Leads[lead];
        uint8_t state = FirstSecond + lead;
        set_range(table.next[Utf8Start], range.first, range.last, state);
        set_range(table.next[state], range.second_low, range.second_high,
                  after_second(range.length));
        table.bits[state] = static_cast<uint8_t>(0x7F >> range.length);
    }
    set_range(table.next[TwoMore], 0x80, 0xBF, OneMore);
    set_range(table.next[OneMore], 0x80, 0xBF, Utf8Done);
    table.bits[TwoMore] = table.bits[OneMore] = table.bits[Utf8Done] = 0x3F;
    return table;
}

} // namespace

constinit const Utf8Table Utf8Steps = make_table();

size_t encode_utf8(uint32_t character, char *out) {
    if (character < 0x80) {
        out[0] = static_cast<char>(character);
        return 1;
    }
    if (character < 0x800) {
        out[0] = static_cast<char>(0xC0 | character >> 6);
        out[1] = static_cast<char>(0x80 | (character & 0x3F));
        return 2;
    }
    if (character < 0x10000) {
        out[0] = static_cast<char>(0xE0 | character >> 12);
        out[1] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (character & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | character >> 18);
    out[1] = static_cast<char>(0x80 | (character >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (character & 0x3F));
    return 4;
}
