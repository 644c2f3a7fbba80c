// The POSIX console's characters: on a code page 437 screen every byte from
// 20h up that the console puts as text is one cell, its glyph; on a UTF-8
// screen every such byte belongs to exactly one character shown, and no
// character runs on over the end of a line (only over the end of a row that
// the program cut from a longer line). Nothing is lost, at the latest when
// the output ends.
//
// The console runs over a screen of its own here that records what it is
// given: characters, line feeds, carriage returns and backspaces. Each
// screen written (the bytes between two flushes) is then checked against
// both character sets; one of them must give exactly what was recorded.
//
// The input: ESC and the next byte choose an action: a cut row's line feed,
// a flush (the key wait between two screens) or one of the sequences below,
// which the console takes whole; every other byte is text (TAB is taken as a
// blank, as the blanks it gives depend on the column). The output ends after
// the last byte.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/console/cp437.hpp"
#include "platform/posix/console/screen.hpp"

namespace {

enum class Kind : uint8_t { Character, LineFeed, CarriageReturn, Backspace };

struct Event {
    Kind kind;
    uint32_t character;
    bool operator==(const Event &) const = default;
};

std::vector<Event> Recorded;

void record(Kind kind, uint32_t character = 0) {
    Recorded.push_back({kind, character});
}

} // namespace

// The screen the console writes on, as a record of what it was given.
constinit Screen DosScreen = {};

void reset_screen(uint8_t video_mode) {
    DosScreen.video_mode = video_mode;
    clear_screen(DefaultAttribute);
}

void clear_screen(uint8_t) {
    set_cursor(0, 0);
}

void set_cursor(uint8_t row, uint8_t column) {
    DosScreen.row = row;
    DosScreen.column = column;
}

bool cursor_on_screen() {
    return DosScreen.row < ScreenRows && DosScreen.column < ScreenColumns;
}

void put_character(uint32_t character, int, bool) {
    record(Kind::Character, character);
    DosScreen.column = static_cast<uint8_t>((DosScreen.column + 1) % ScreenColumns);
}

void put_code_page_characters(const unsigned char *bytes, size_t count, int attribute,
                              bool line_wrap) {
    for (size_t i = 0; i < count; ++i) {
        put_character(cp437_character(bytes[i]), attribute, line_wrap);
    }
}

void put_characters(const uint32_t *characters, size_t count, int attribute, bool line_wrap) {
    for (size_t i = 0; i < count; ++i) {
        put_character(characters[i], attribute, line_wrap);
    }
}

void write_cell(uint32_t, uint8_t) {}

// The controls the console leaves to the screen: the bell rings unrecorded.
bool carry_out_control(unsigned char byte) {
    switch (byte) {
    case '\a':
        return true;
    case '\b':
        record(Kind::Backspace);
        return true;
    case '\n':
        record(Kind::LineFeed);
        return true;
    case '\r':
        record(Kind::CarriageReturn);
        DosScreen.column = 0;
        return true;
    }
    return false;
}

void erase_to_end_of_line(uint8_t) {}

namespace {

enum : unsigned char { Bel = 7, Bs = 8, Tab = 9, Lf = 10, Cr = 13, Esc = 27 };

// Sequences that the console takes whole, carried out or dropped; the bytes
// of a string are no text, whatever they are.
const char *const Sequences[] = {
    "\x1b[2J",
    "\x1b[25;1H",
    "\x1b[1;31m",
    "\x1b[0m",
    "\x1b[K",
    "\x1b[s",
    "\x1b[u",
    "\x1b[2A",
    "\x1b[3C",
    "\x1b[6n",
    "\x1b[=7l",
    "\x1b[=7h",
    "\x1b[0;\"\xc3\n\xa9\xff\";13p",
};
enum : unsigned {
    CutRowAction,
    FlushAction,
    FirstSequenceAction,
    ActionCount = FirstSequenceAction + sizeof Sequences / sizeof Sequences[0],
    TextAction = ActionCount,
};

// A byte of text written, or the line feed of a cut row.
struct Item {
    unsigned char byte;
    bool cut;
};

struct Written {
    std::vector<Item> items;
    size_t bytes = 0;       // all that was written, sequences too
    size_t first_event = 0; // where its events begin in Recorded
};

// What a run of screens may have left: the character set of the last screen
// the console was given bytes for, and the bytes of a character held open.
struct Held {
    bool utf8 = false;
    std::string bytes;
    bool operator==(const Held &) const = default;
};

struct Expected {
    bool possible = true;
    std::vector<Event> events;
    Held after;
};

// What the console does with a text byte below 80h; TAB is not written.
void expect_low_byte(unsigned char byte, std::vector<Event> &events) {
    if (byte == Lf) {
        events.push_back({Kind::LineFeed, 0});
    } else if (byte == Cr) {
        events.push_back({Kind::CarriageReturn, 0});
    } else if (byte == Bs) {
        events.push_back({Kind::Backspace, 0});
    } else if (byte != Bel) {
        events.push_back({Kind::Character, cp437_character(byte)});
    }
}

// A byte of 20h up is one cell: its glyph, one column wide.
bool put_one_cell(unsigned char byte, std::vector<Event> &events) {
    uint32_t glyph = cp437_character(byte);
    events.push_back({Kind::Character, glyph});
    return char_width(glyph) == 1;
}

Expected as_code_page(const Held &held, const std::vector<Item> &items) {
    Expected expected;
    expected.after.bytes = held.bytes;
    for (const Item &item : items) {
        // What the screen before held shows before the first text.
        for (unsigned char byte : expected.after.bytes) {
            expected.possible &= put_one_cell(byte, expected.events);
        }
        expected.after.bytes.clear();
        if (item.cut) {
            expected.events.push_back({Kind::LineFeed, 0});
        } else if (item.byte >= 0x20) {
            expected.possible &= put_one_cell(item.byte, expected.events);
        } else {
            expect_low_byte(item.byte, expected.events);
        }
    }
    return expected;
}

// Well-formed UTF-8 (Unicode's table of well-formed byte sequences) without
// the C1 controls: the range each byte of a character may take, by its lead.
struct LeadRange {
    unsigned char first, last;
    unsigned char second_low, second_high;
    size_t length;
};
const LeadRange LeadRanges[] = {
    {0xC2, 0xC2, 0xA0, 0xBF, 2}, {0xC3, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

const LeadRange *lead_range(unsigned char lead) {
    for (const LeadRange &range : LeadRanges) {
        if (lead >= range.first && lead <= range.last) {
            return &range;
        }
    }
    return nullptr;
}

// Adds byte to the character begun in bytes; false when it cannot go there.
// A complete character is put and bytes emptied.
bool add_utf8_byte(std::string &bytes, unsigned char byte, std::vector<Event> &events) {
    const LeadRange *range =
        lead_range(static_cast<unsigned char>(bytes.empty() ? byte : bytes[0]));
    if (range == nullptr) {
        return false;
    }
    if (!bytes.empty()) {
        bool second = bytes.size() == 1;
        unsigned char low = second ? range->second_low : 0x80;
        unsigned char high = second ? range->second_high : 0xBF;
        if (byte < low || byte > high) {
            return false;
        }
    }
    bytes.push_back(static_cast<char>(byte));
    if (bytes.size() < range->length) {
        return true;
    }
    uint32_t character = static_cast<unsigned char>(bytes[0]) & (0x7F >> range->length);
    for (size_t i = 1; i < bytes.size(); ++i) {
        character = character << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    events.push_back({Kind::Character, character});
    bytes.clear();
    return true;
}

Expected as_utf8(const Held &held, const std::vector<Item> &items) {
    Expected expected;
    expected.after = {true, held.bytes};
    std::string &open = expected.after.bytes;
    for (const Item &item : items) {
        if (item.cut) {
            expected.events.push_back({Kind::LineFeed, 0});
        } else if (item.byte >= 0x80) {
            expected.possible &= add_utf8_byte(open, item.byte, expected.events);
        } else {
            // The end of a line ends the character it interrupts: broken.
            expected.possible &= item.byte != Lf || open.empty();
            expect_low_byte(item.byte, expected.events);
        }
    }
    return expected;
}

// At the end of the output a character still open shows as the last
// screen shows a broken character.
void expect_end(Expected &expected) {
    Held &held = expected.after;
    if (held.bytes.empty()) {
        return;
    }
    if (held.utf8) {
        expected.events.push_back({Kind::Character, ReplacementCharacter});
    } else {
        for (unsigned char byte : held.bytes) {
            expected.possible &= put_one_cell(byte, expected.events);
        }
    }
    held.bytes.clear();
}

[[noreturn]] void fail(size_t screen, const std::vector<Event> &events) {
    fprintf(stderr, "screen %zu matches neither character set; the console gave:\n", screen);
    for (const Event &event : events) {
        fprintf(stderr, " %d:%X", static_cast<int>(event.kind), event.character);
    }
    fprintf(stderr, "\n");
    abort();
}

// Every way the screens so far may have gone that the record agrees with.
void check(const std::vector<Written> &screens) {
    std::vector<Held> ways = {Held{}};
    for (size_t s = 0; s < screens.size(); ++s) {
        const Written &screen = screens[s];
        bool last = s + 1 == screens.size();
        size_t end = last ? Recorded.size() : screens[s + 1].first_event;
        std::vector<Event> events(Recorded.begin() + long(screen.first_event),
                                  Recorded.begin() + long(end));
        std::vector<Held> next;
        for (const Held &held : ways) {
            Expected choices[] = {as_code_page(held, screen.items), as_utf8(held, screen.items)};
            if (screen.bytes == 0) {
                choices[0] = choices[1] = Expected{true, {}, held}; // nothing to flush
            }
            for (Expected &expected : choices) {
                if (last) {
                    expect_end(expected);
                }
                bool seen = false;
                for (const Held &way : next) {
                    seen |= way == expected.after;
                }
                if (expected.possible && expected.events == events && !seen) {
                    next.push_back(expected.after);
                }
            }
        }
        if (next.empty()) {
            fail(s, events);
        }
        ways = next;
    }
}

enum : size_t { ScreenLimit = 8192 }; // well within what the console keeps

void write(Written &screen, const char *bytes, size_t size) {
    console_write(bytes, size);
    screen.bytes += size;
}

// The action that data[i] begins, i left at its last byte.
unsigned action_at(const uint8_t *data, size_t size, size_t &i) {
    if (data[i] != Esc) {
        return TextAction;
    }
    return i + 1 < size ? data[++i] % ActionCount : unsigned{CutRowAction};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    reset_screen(TextMode);
    reset_console();
    Recorded.clear();
    std::vector<Written> screens(1);
    for (size_t i = 0; i < size; ++i) {
        unsigned action = action_at(data, size, i);
        if (action == FlushAction || screens.back().bytes + 16 > ScreenLimit) {
            console_flush();
            screens.push_back({{}, 0, Recorded.size()});
        }
        Written &screen = screens.back();
        if (action == TextAction) {
            unsigned char byte = data[i] == Tab ? ' ' : data[i];
            write(screen, reinterpret_cast<const char *>(&byte), 1);
            screen.items.push_back({byte, false});
        } else if (action == CutRowAction) {
            write(screen, "\n", 1);
            console_mark_cut_row();
            screen.items.push_back({Lf, true});
        } else if (action != FlushAction) {
            const char *sequence = Sequences[action - FirstSequenceAction];
            write(screen, sequence, strlen(sequence));
        }
    }
    console_end();
    check(screens);
    return 0;
}
