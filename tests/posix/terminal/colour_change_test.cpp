#include "platform/posix/terminal/colour_change.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#define ESC "\x1b"

namespace {

std::string change(uint8_t from, uint8_t to) {
    char out[ColourChangeMaxBytes];
    return std::string(out, colour_change(from, to, out));
}

struct ChangeCase {
    uint8_t from, to;
    const char *sent;
};

// Light grey on black (07h) is the terminal's own colours; the fields of
// every other attribute are foreground, background (black too) and blink.
const ChangeCase ChangeCases[] = {
    {0x07, 0x07, ""},
    {0x1E, 0x1E, ""},
    {0x07, 0x1E, ESC "[93;44m"},   // from the terminal's own: every field
    {0x07, 0x0F, ESC "[97;40m"},   // black given, not left to the terminal
    {0x07, 0x87, ESC "[37;40;5m"}, // blink on the terminal's own foreground
    {0x1E, 0x07, ESC "[m"},        // to them: a reset
    {0x87, 0x07, ESC "[m"},        //
    {0x1E, 0x1C, ESC "[91m"},      // the foreground alone
    {0x1E, 0x16, ESC "[33m"},      // bright to normal is a foreground too
    {0x1E, 0x4E, ESC "[41m"},      // the background alone
    {0x0E, 0x8E, ESC "[5m"},       // blink on
    {0x8E, 0x0E, ESC "[25m"},      // and off
    {0x1E, 0x8E, ESC "[40;5m"},    // two fields
    {0x8E, 0x14, ESC "[0;31;44m"}, // all three, blink off: a reset and two is shorter
    {0x9E, 0x24, ESC "[0;31;42m"}, //
    {0x8E, 0x94, ESC "[31;44m"},   // all but blink
};

TEST(ColourChangeTest, GivesWhatChangedOrAResetWhereThatIsShorter) {
    for (const ChangeCase &c : ChangeCases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.from) << " to " << int(c.to));
        EXPECT_EQ(change(c.from, c.to), c.sent);
    }
}

// The terminal's colours as SGR numbers leave them: 0 for its own.
struct Colours {
    unsigned foreground = 0, background = 0;
    bool blink = false;
    bool operator==(const Colours &) const = default;
};

// What the full form of an attribute (a reset and every field) leaves.
Colours colours_of(uint8_t attribute) {
    const unsigned ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (attribute == 0x07) {
        return {};
    }
    return {((attribute & 0x08) ? 90 : 30) + ansi[attribute & 7], 40 + ansi[attribute >> 4 & 7],
            (attribute & 0x80) != 0};
}

Colours carry_out(Colours colours, const std::string &sequence) {
    if (sequence.empty()) {
        return colours;
    }
    EXPECT_EQ(sequence.substr(0, 2), ESC "[");
    EXPECT_EQ(sequence.back(), 'm');
    std::string fields = sequence.substr(2, sequence.size() - 3);
    if (fields.empty()) {
        return {};
    }
    for (size_t at = 0; at <= fields.size();) {
        size_t end = std::min(fields.find(';', at), fields.size());
        unsigned number = std::stoul(fields.substr(at, end - at));
        if (number == 0) {
            colours = {};
        } else if (number == 5 || number == 25) {
            colours.blink = number == 5;
        } else if (number >= 40 && number <= 47) {
            colours.background = number;
        } else {
            colours.foreground = number;
        }
        at = end + 1;
    }
    return colours;
}

// From any colours to any, the change leaves what the full form leaves, and
// is never longer.
TEST(ColourChangeTest, EveryChangeLeavesTheColoursOfTheFullForm) {
    for (unsigned from = 0; from < 256; ++from) {
        for (unsigned to = 0; to < 256; ++to) {
            auto a = static_cast<uint8_t>(from), b = static_cast<uint8_t>(to);
            std::string sent = change(a, b);
            ASSERT_EQ(carry_out(colours_of(a), sent), colours_of(b)) << from << " to " << to;
            size_t full = b == 0x07 ? 4 : colours_of(b).blink ? 12 : 10; // ESC[0;93;44;5m
            ASSERT_LE(sent.size(), full) << from << " to " << to;
        }
    }
}

} // namespace
