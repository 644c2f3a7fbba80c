// Sequences as xterm, the Linux console, tmux, screen and rxvt send them.
#include "platform/posix/terminal/key_table.hpp"

namespace {

constexpr SpecialKey Home = {0x47, 0x47, 0x77, 0x97};
constexpr SpecialKey Up = {0x48, 0x48, 0x8D, 0x98};
constexpr SpecialKey PageUp = {0x49, 0x49, 0x84, 0x99};
constexpr SpecialKey Left = {0x4B, 0x4B, 0x73, 0x9B};
constexpr SpecialKey Centre = {0x4C, 0x4C, 0x8F, 0};
constexpr SpecialKey Right = {0x4D, 0x4D, 0x74, 0x9D};
constexpr SpecialKey End = {0x4F, 0x4F, 0x75, 0x9F};
constexpr SpecialKey Down = {0x50, 0x50, 0x91, 0xA0};
constexpr SpecialKey PageDown = {0x51, 0x51, 0x76, 0xA1};
constexpr SpecialKey Insert = {0x52, 0x52, 0x92, 0xA2};
constexpr SpecialKey Delete = {0x53, 0x53, 0x93, 0xA3};
constexpr SpecialKey BackTab = {0x0F, 0x0F, 0, 0};

constexpr SpecialKey function_key(uint8_t number) {
    return {uint8_t(0x3A + number), uint8_t(0x53 + number), uint8_t(0x5D + number),
            uint8_t(0x67 + number)};
}
constexpr SpecialKey F11 = {0x85, 0x87, 0x89, 0x8B};
constexpr SpecialKey F12 = {0x86, 0x88, 0x8A, 0x8C};

} // namespace

const KeySequence KeySequences[] = {
    // Cursor keys and the keypad's centre, normal and application mode.
    {"\x1b[A", Up, NoModifier},
    {"\x1b[B", Down, NoModifier},
    {"\x1b[C", Right, NoModifier},
    {"\x1b[D", Left, NoModifier},
    {"\x1b[E", Centre, NoModifier},
    {"\x1b[G", Centre, NoModifier},
    {"\x1b[F", End, NoModifier},
    {"\x1b[H", Home, NoModifier},
    {"\x1bOA", Up, NoModifier},
    {"\x1bOB", Down, NoModifier},
    {"\x1bOC", Right, NoModifier},
    {"\x1bOD", Left, NoModifier},
    {"\x1bOE", Centre, NoModifier},
    {"\x1bOF", End, NoModifier},
    {"\x1bOH", Home, NoModifier},
    {"\x1b[Z", BackTab, NoModifier},
    // rxvt: Shift and Ctrl with the cursor keys.
    {"\x1b[a", Up, ShiftModifier},
    {"\x1b[b", Down, ShiftModifier},
    {"\x1b[c", Right, ShiftModifier},
    {"\x1b[d", Left, ShiftModifier},
    {"\x1bOa", Up, CtrlModifier},
    {"\x1bOb", Down, CtrlModifier},
    {"\x1bOc", Right, CtrlModifier},
    {"\x1bOd", Left, CtrlModifier},
    // The editing keys, by number; 1 and 4 in tmux, screen and the Linux
    // console, 7 and 8 in rxvt.
    {"\x1b[1~", Home, NoModifier},
    {"\x1b[2~", Insert, NoModifier},
    {"\x1b[3~", Delete, NoModifier},
    {"\x1b[4~", End, NoModifier},
    {"\x1b[5~", PageUp, NoModifier},
    {"\x1b[6~", PageDown, NoModifier},
    {"\x1b[7~", Home, NoModifier},
    {"\x1b[8~", End, NoModifier},
    // Function keys: F1 to F4 as xterm sends them, with and without a
    // modifier; by number as the VT220 and rxvt do; F1 to F5 of the Linux
    // console.
    {"\x1bOP", function_key(1), NoModifier},
    {"\x1bOQ", function_key(2), NoModifier},
    {"\x1bOR", function_key(3), NoModifier},
    {"\x1bOS", function_key(4), NoModifier},
    {"\x1b[P", function_key(1), NoModifier},
    {"\x1b[Q", function_key(2), NoModifier},
    {"\x1b[R", function_key(3), NoModifier},
    {"\x1b[S", function_key(4), NoModifier},
    {"\x1b[11~", function_key(1), NoModifier},
    {"\x1b[12~", function_key(2), NoModifier},
    {"\x1b[13~", function_key(3), NoModifier},
    {"\x1b[14~", function_key(4), NoModifier},
    {"\x1b[15~", function_key(5), NoModifier},
    {"\x1b[17~", function_key(6), NoModifier},
    {"\x1b[18~", function_key(7), NoModifier},
    {"\x1b[19~", function_key(8), NoModifier},
    {"\x1b[20~", function_key(9), NoModifier},
    {"\x1b[21~", function_key(10), NoModifier},
    {"\x1b[23~", F11, NoModifier},
    {"\x1b[24~", F12, NoModifier},
    {"\x1b[[A", function_key(1), NoModifier},
    {"\x1b[[B", function_key(2), NoModifier},
    {"\x1b[[C", function_key(3), NoModifier},
    {"\x1b[[D", function_key(4), NoModifier},
    {"\x1b[[E", function_key(5), NoModifier},
};

const size_t KeySequenceCount = sizeof KeySequences / sizeof KeySequences[0];

namespace {

// The keys of a US keyboard by row, as they type unshifted and shifted:
// the scan code of the first, one more for each key to its right. The space
// bar is left out: Alt with it is no special key, so ESC and a blank stay
// the Esc key and a blank.
struct KeyRow {
    const char *unshifted;
    const char *shifted;
    uint8_t first_scan;
};

const KeyRow KeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};

// With Alt, the number row has codes of its own: 1 to 9, 0, "-" and "=" are
// 78h to 83h.
enum : uint8_t { NumberRowScan = 0x02, NumberRowKeys = 12, AltNumberRowScan = 0x78 };

// The place of character in keys, or -1.
int place_in(const char *keys, char character) {
    for (int place = 0; keys[place] != 0; ++place) {
        if (keys[place] == character) {
            return place;
        }
    }
    return -1;
}

// The scan code of the key that types character; 0 for none.
uint8_t scan_code(char character) {
    for (const KeyRow &row : KeyRows) {
        int place = place_in(row.unshifted, character);
        if (place < 0) {
            place = place_in(row.shifted, character);
        }
        if (place >= 0) {
            return static_cast<uint8_t>(row.first_scan + place);
        }
    }
    return 0;
}

} // namespace

uint8_t alt_scan_code(char character) {
    uint8_t scan = scan_code(character);
    if (scan >= NumberRowScan && scan < NumberRowScan + NumberRowKeys) {
        return static_cast<uint8_t>(scan - NumberRowScan + AltNumberRowScan);
    }
    return scan;
}
