#include "platform/posix/terminal/colour_change.hpp"

#include <string.h>

#include "platform/posix/console/screen.hpp"

namespace {

// An attribute's colours as SGR numbers: foreground 30 to 37 or 90 to 97,
// background 40 to 47, blink; 0 for the terminal's own colours.
struct Rendition {
    unsigned foreground, background;
    bool blink;
};

constexpr Rendition TerminalOwn = {0, 0, false};

Rendition rendition_of(uint8_t attribute) {
    if (attribute == DefaultAttribute) {
        return TerminalOwn;
    }
    return {((attribute & 0x08) != 0 ? 90u : 30u) + AnsiCardColours[attribute & 0x07],
            40u + AnsiCardColours[attribute >> 4 & 0x07], (attribute & 0x80) != 0};
}

struct Sequence {
    char *start, *end;

    void add(unsigned number) {
        if (end != start + 2) {
            *end++ = ';';
        }
        if (number >= 10) {
            *end++ = static_cast<char>('0' + number / 10);
        }
        *end++ = static_cast<char>('0' + number % 10);
    }
};

// ESC[...m with the fields of to that differ from from, after a reset
// (0) when reset; ESC[m when no field is given, which is a reset too.
size_t write_fields(Rendition from, Rendition to, bool reset, char *out) {
    Sequence sequence = {out, out + 2};
    out[0] = '\x1b';
    out[1] = '[';
    if (reset) {
        sequence.add(0);
        from = TerminalOwn;
    }
    if (to.foreground != from.foreground) {
        sequence.add(to.foreground);
    }
    if (to.background != from.background) {
        sequence.add(to.background);
    }
    if (to.blink != from.blink) {
        sequence.add(to.blink ? 5 : 25);
    }
    *sequence.end++ = 'm';
    return static_cast<size_t>(sequence.end - out);
}

} // namespace

size_t colour_change(uint8_t from, uint8_t to, char *out) {
    if (from == to) {
        return 0;
    }
    Rendition now = rendition_of(to);
    if (from == DefaultAttribute || to == DefaultAttribute) {
        return write_fields(TerminalOwn, now, false, out); // to the terminal's own: ESC[m
    }
    size_t size = write_fields(rendition_of(from), now, false, out);
    char reset[ColourChangeMaxBytes];
    size_t reset_size = write_fields(TerminalOwn, now, true, reset);
    if (reset_size < size) {
        memcpy(out, reset, reset_size);
        size = reset_size;
    }
    return size;
}
