// The POSIX console on a terminal: whatever bytes a file writes to it, the
// terminal receives only what the view itself sends: cursor positions and
// columns on the 80x25 screen, colours, the clear, the erase to the end of
// the line, UTF-8 text without C0 or C1 controls or direction overrides, and
// the bell.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "platform/posix/base/descriptor.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/settings.hpp"
#include "platform/posix/terminal/terminal.hpp"
#include "platform/posix/terminal/view.hpp"

namespace {

std::string Sent;
const int TerminalFd = 1000; // never open: its size is unknown, taken as 80x25

[[noreturn]] void fail(const char *what, size_t at) {
    fprintf(stderr, "%s at byte %zu of what was sent\n", what, at);
    abort();
}

// The parameters of a sequence at text[at] up to its final; at is left at
// the final.
std::string parameters(const std::string &text, size_t &at) {
    size_t start = at;
    while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == ';')) {
        ++at;
    }
    if (at == text.size()) {
        fail("unfinished sequence", start);
    }
    return text.substr(start, at - start);
}

bool numbers_within(const std::string &list, unsigned first_limit, unsigned second_limit,
                    size_t count) {
    unsigned values[2] = {0, 0};
    size_t index = 0;
    for (char c : list) {
        if (c == ';') {
            if (++index >= count) {
                return false;
            }
        } else {
            values[index] = values[index] * 10 + static_cast<unsigned>(c - '0');
            if (values[index] > 1000) {
                return false;
            }
        }
    }
    return index + 1 == count && values[0] >= 1 && values[0] <= first_limit &&
           (count < 2 || (values[1] >= 1 && values[1] <= second_limit));
}

// The renditions the view sends: a reset (ESC[m), or what changes, in this
// order: a reset, foreground, background, blink on or off.
bool is_rendition(const std::string &list) {
    if (list.empty()) {
        return true;
    }
    bool (*const fields[])(unsigned) = {
        [](unsigned value) { return value == 0; },
        [](unsigned value) { return (value >= 30 && value <= 37) || (value >= 90 && value <= 97); },
        [](unsigned value) { return value >= 40 && value <= 47; },
        [](unsigned value) { return value == 5 || value == 25; },
    };
    size_t field = 0;
    for (size_t at = 0; at <= list.size();) {
        size_t end = list.find(';', at);
        end = end == std::string::npos ? list.size() : end;
        if (end == at || end - at > 2) {
            return false;
        }
        unsigned value = static_cast<unsigned>(std::stoul(list.substr(at, end - at)));
        while (field < 4 && !fields[field](value)) {
            ++field;
        }
        if (field == 4) {
            return false;
        }
        ++field;
        at = end + 1;
    }
    return true;
}

void check_sequence(const std::string &text, size_t &at) {
    size_t start = at;
    if (++at >= text.size() || text[at] != '[') {
        fail("ESC without [", start);
    }
    ++at;
    std::string list = parameters(text, at);
    char final = text[at];
    bool allowed =
        (final == 'H' &&
         (list.empty() || numbers_within(list, 25, 80, 1) || numbers_within(list, 25, 80, 2))) ||
        (final == 'G' && numbers_within(list, 80, 80, 1)) || (final == 'J' && list == "2") ||
        (final == 'K' && list.empty()) || (final == 'm' && is_rendition(list));
    if (!allowed) {
        fail("sequence outside the allowed set", start);
    }
}

// A UTF-8 character at text[at]; at is left at its last byte.
void check_character(const std::string &text, size_t &at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size()) {
        fail("a byte that is not UTF-8", at);
    }
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            fail("a broken UTF-8 character", at);
        }
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool c1 = code >= 0x80 && code <= 0x9F;
    bool direction = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
                     code == 0x200E || code == 0x200F || code == 0x061C;
    bool separator = code == 0x2028 || code == 0x2029;
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || c1 || direction || separator || surrogate || code > 0x10FFFF) {
        fail("a character that must not be sent", at);
    }
    at += length - 1;
}

void check_sent(const std::string &text) {
    for (size_t at = 0; at < text.size(); ++at) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte == 0x1B) {
            check_sequence(text, at);
        } else if (byte >= 0x80) {
            check_character(text, at);
        } else if (byte < 0x20 && byte != 7 && byte != 8 && byte != 9 && byte != 10 && byte != 13) {
            fail("a control byte", at);
        } else if (byte == 0x7F) {
            fail("DEL", at);
        }
    }
}

} // namespace

// What the view's write reaches: the terminal, here a string.
int write_all(int, const char *data, size_t size) {
    Sent.append(data, size);
    return 0;
}

bool keys_from_terminal() {
    return false;
}

// The first byte gives the size of the parts written between two draws.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    size_t part = 1 + data[0] % 64;
    reset_screen(TextMode);
    reset_console();
    set_view_terminal(TerminalFd);
    redraw_screen();
    Sent.clear();
    for (size_t at = 1; at < size; at += part) {
        size_t length = size - at < part ? size - at : part;
        console_write(reinterpret_cast<const char *>(data + at), length);
        console_flush();
        draw_screen();
    }
    check_sent(Sent);
    set_view_terminal(-1);
    return 0;
}
