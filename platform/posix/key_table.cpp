// Sequences as xterm, the Linux console, tmux, screen and rxvt send them.
#include "platform/posix/key_table.hpp"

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

// Scan codes by ASCII character from 20h: the key that types it. Alt with a
// digit, "-" or "=" has codes of its own.
static const uint8_t ScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};

uint8_t alt_scan_code(char character) {
    if (character < 0x20 || character > 0x7E) {
        return 0;
    }
    uint8_t scan = ScanCodes[character - 0x20];
    // The number row: Alt+1 to Alt+9 and Alt+0 are 78h to 81h, then "-" and "=".
    if (scan >= 0x02 && scan <= 0x0D) {
        return static_cast<uint8_t>(scan - 0x02 + 0x78);
    }
    return scan == 0x39 ? 0 : scan;
}
