#include "platform/posix/csi_translation.hpp"

#include <stdint.h>
#include <string.h>

namespace {

// A DOS console sequence that passes, by its final byte: how many parameters it
// may have and how large each may be. Erase goes up to 2 only (3 would clear the
// terminal's scroll-back), renditions up to 255 (nothing above is a rendition),
// positions and moves up to 9999 (more than any screen).
struct PassedSequence {
    char final;
    uint8_t max_parameters;
    uint16_t max_value;
};

// s and u pass only bare: with parameters, or with "=", u is a keyboard
// protocol control in some terminals.
const PassedSequence PassedSequences[] = {
    {'H', 2, 9999}, {'f', 2, 9999}, {'A', 1, 9999}, {'B', 1, 9999}, {'C', 1, 9999}, {'D', 1, 9999},
    {'J', 1, 2},    {'K', 1, 2},    {'m', 16, 255}, {'s', 0, 0},    {'u', 0, 0},
};

// The DOS console's line wrap mode, ESC "[=7h" / "l", is the terminal's ?7.
const unsigned LineWrapMode = 7;

const PassedSequence *find_passed_sequence(char final) {
    for (const PassedSequence &sequence : PassedSequences) {
        if (sequence.final == final) {
            return &sequence;
        }
    }
    return nullptr;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the digits from text[at] on; a value that outgrows every bound stops
// growing there, so it cannot overflow.
unsigned read_number(const char *text, size_t length, size_t &at) {
    unsigned value = 0;
    for (; at < length && is_digit(text[at]); ++at) {
        if (value < 10000) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
        }
    }
    return value;
}

// Whether text is a parameter list the sequence may pass with: digits and ";"
// only, within its bounds. first receives the first parameter (0 if none).
bool parameters_fit(const char *text, size_t length, const PassedSequence &sequence,
                    unsigned &first) {
    first = 0;
    if (length == 0) {
        return true;
    }
    size_t at = 0;
    for (unsigned count = 1; count <= sequence.max_parameters; ++count) {
        unsigned value = read_number(text, length, at);
        if (value > sequence.max_value) {
            return false;
        }
        if (count == 1) {
            first = value;
        }
        if (at == length) {
            return true;
        }
        if (text[at++] != ';') {
            return false;
        }
    }
    return false;
}

size_t put(char *out, const char *bytes, size_t length) {
    memcpy(out, bytes, length);
    return length;
}

size_t put_sequence(char *out, const char *text, size_t length, char final) {
    size_t written = put(out, "\x1b[", 2);
    written += put(out + written, text, length);
    out[written] = final;
    return written + 1;
}

// The DOS console homes the cursor when it clears the screen; a terminal does not.
size_t put_clear_and_home(char *out) {
    return put(out, "\x1b[2J\x1b[H", 7);
}

// ESC "[=" n "h" or "l", digits the text after "=". Mode 7 is line wrap. The
// others are video modes (0 to 6 and 13 to 19): a terminal has no video mode
// to set, but setting one clears the DOS screen and homes the cursor, so that
// is what the terminal is told to do. Any other value means nothing.
size_t translate_screen_mode(const char *digits, size_t length, char final, char *out) {
    size_t at = 0;
    unsigned mode = read_number(digits, length, at);
    if (at != length || (final != 'h' && final != 'l')) {
        return 0;
    }
    if (mode == LineWrapMode) {
        return put_sequence(out, "?7", 2, final);
    }
    bool video_mode = mode <= 6 || (mode >= 13 && mode <= 19);
    return video_mode ? put_clear_and_home(out) : 0;
}

} // namespace

size_t translate_csi(const char *text, size_t length, char final, char *out) {
    if (length > CsiMaxParameterText) {
        return 0;
    }
    if (length > 0 && text[0] == '=') {
        return translate_screen_mode(text + 1, length - 1, final, out);
    }
    const PassedSequence *sequence = find_passed_sequence(final);
    unsigned first = 0;
    if (sequence == nullptr || !parameters_fit(text, length, *sequence, first)) {
        return 0;
    }
    if (final == 'J' && first == 2) {
        return put_clear_and_home(out);
    }
    return put_sequence(out, text, length, final);
}
