// The console services: display output (02h), console input without echo
// (08h) and the Ctrl-Break checking state (33h). How a byte and a key travel
// through the rooms, in full: CODE-MAP.md.
//
// Display output: bytes for whatever handle 1 refers to. They are gathered
// in the console's buffer (ConsoleKept, console/console_device.cpp), after
// the bytes the console keeps, until a key is awaited, the buffer is full or
// handle 1 changes to another descriptor; then files and pipes get them
// unchanged, and a terminal's DOS console takes them where they are: a byte
// for a terminal is stored once on its way to the console.
//
// The hand-over is at a change of handle 1: the pause points it at the null
// device, the handle table tells us (retarget_display_output, handles.cpp)
// and the screen's bytes go to the console; nothing is drawn yet. The screen
// is drawn inside the key wait (read_key_without_echo, below, calls
// show_display_output: the console carries out its bytes on DosScreen and
// the terminal's view draws what changed), and at the end.
//
// Every byte the program shows comes through here, one call each, so the
// usual case is a store: while handle 1 stays what it was, bytes go into the
// buffer up to their fast limit without a question. Every other case, and
// the first byte after a change, takes the slow path, which sets the limits
// anew. (The buffer is filled by index: a store into the array cannot change
// the index, so the loop that calls may keep it in a register.) A break
// that comes meanwhile is served there, or at the latest when the bytes go
// out: at the end of the screen.
//
// The limit is looked up by the byte, in place of one limit for all: for a
// terminal a line feed's is 0, and every line feed takes the slow path. That
// is the cut-row mechanism: while the read before it is still the last one,
// the slow path asks whether that read ended a line (last_read_ended_line,
// a load of read_position.hpp); if not, the line reader cut the row, and the
// bytes are handed over and the console marks the line feed, so that a
// character the row cut may go on in the next row. The lookup is the one
// comparison a byte for a file takes too.
//
// What guards it: the byte path, bench/compare.py (paging to a file, beside
// floor and byte_calls); the slow path's line feeds and the draw,
// instructions a screen (bench/callgrind_screens.py, in compare.py
// --terminal).
#include "platform/posix/services/console.hpp"

#include "platform/platform.hpp"
#include "platform/posix/base/descriptor.hpp"
#include "platform/posix/console/console_device.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/services/read_position.hpp"
#include "platform/posix/services/vectors.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

enum : size_t { OutputBufferSize = ConsoleKeptLimit };

// The bytes gathered are those of ConsoleKept from the console's kept size up
// to PendingSize, for PendingTarget.
size_t PendingSize = 0;
OutputTarget PendingTarget = {true, false, -1};

// PendingSize up to FastLimits[byte] needs no check of handle 1 for that
// byte. The limits are one of three tables, chosen on the slow path: none
// takes the fast path, every byte does, or every byte but a line feed does.
struct ByteLimits {
    size_t of[256];
};

constexpr ByteLimits byte_limits(size_t limit, size_t line_feed_limit) {
    ByteLimits limits = {};
    for (size_t &each : limits.of) {
        each = limit;
    }
    limits.of[static_cast<unsigned char>('\n')] = line_feed_limit;
    return limits;
}

constexpr ByteLimits NoFastPath = byte_limits(0, 0);
constexpr ByteLimits FileLimits = byte_limits(OutputBufferSize, OutputBufferSize);
constexpr ByteLimits TerminalLimits = byte_limits(OutputBufferSize, 0);

const ByteLimits *FastLimits = &NoFastPath;

} // namespace

// A terminal's console takes the bytes where they are; a file gets them
// written out, and their room is free again.
void hand_over_display_output() {
    size_t kept = console_kept_size(), size = PendingSize;
    PendingSize = kept;
    FastLimits = &NoFastPath;
    if (size == kept) {
        return;
    }
    if (PendingTarget.terminal) {
        set_view_terminal(PendingTarget.fd);
        console_take(size);
        PendingSize = size;
    } else {
        write_output(PendingTarget.fd, reinterpret_cast<const char *>(ConsoleKept) + kept,
                     size - kept);
    }
}

namespace {

// What the console was given is on DosScreen: the buffer is empty.
void carry_out() {
    console_flush();
    PendingSize = 0;
}

} // namespace

void carry_out_display_output() {
    hand_over_display_output();
    carry_out();
}

void write_output(int fd, const char *data, size_t size) {
    if (int error = write_all(fd, data, size)) {
        end_by_output_error(error);
    }
}

OutputTarget StandardOutputTarget = {true, false, -1};

// What was written for another descriptor goes there now: it may close.
void standard_output_changed(const OutputTarget &target) {
    if (target.fd != PendingTarget.fd) {
        hand_over_display_output();
    }
    StandardOutputTarget = target;
    FastLimits = &NoFastPath;
}

namespace {

// Whether there is a screen to draw once the bytes are handed over.
bool hand_over_to_draw() {
    serve_pending_break();
    hand_over_display_output();
    return have_view_terminal();
}

} // namespace

void show_display_output() {
    if (hand_over_to_draw()) {
        carry_out();
        show_screen();
    }
}

void show_display_output_at_end() {
    if (hand_over_to_draw()) {
        console_end();
        PendingSize = 0;
        show_screen();
    }
}

namespace {

// The buffer full of what the console keeps: it carries them out for a
// terminal's byte, as it would when it took the byte; a file's byte does not
// wait for the console and goes out alone (false: nothing to store).
__attribute__((noinline, cold)) bool make_room(const OutputTarget &target, size_t byte) {
    PendingTarget = target;
    if (target.terminal) {
        carry_out();
        return true;
    }
    char alone = static_cast<char>(byte);
    write_output(target.fd, &alone, 1);
    return false;
}

// Returns PendingSize as it leaves it, for display_output to store: so the
// size is known on every way back into a loop of output, and is not loaded
// again from memory for each byte. It takes the byte as the index of its
// limit, so that the loop needs it in one form only.
__attribute__((noinline)) size_t display_output_slowly(size_t byte) {
    serve_pending_break();
    const OutputTarget &target = StandardOutputTarget;
    if (target.discard) {
        FastLimits = &NoFastPath;
        return PendingSize;
    }
    if (target.fd != PendingTarget.fd || PendingSize == OutputBufferSize) {
        hand_over_display_output();
        if (PendingSize == OutputBufferSize && !make_room(target, byte)) {
            return PendingSize;
        }
    }
    PendingTarget = target;
    ConsoleKept[PendingSize++] = static_cast<unsigned char>(byte);
    FastLimits = target.terminal ? &TerminalLimits : &FileLimits;
    if (target.terminal && byte == '\n' && !last_read_ended_line()) {
        hand_over_display_output();
        console_mark_cut_row();
    }
    return PendingSize;
}

} // namespace

void display_output(char byte) {
    size_t size = PendingSize;
    size_t code = static_cast<unsigned char>(byte);
    if (size < FastLimits->of[code]) {
        ConsoleKept[size] = static_cast<unsigned char>(byte);
        PendingSize = size + 1;
        return;
    }
    PendingSize = display_output_slowly(code);
}

namespace {

DosKey Key;
uint8_t KeyTaken = 0; // bytes of Key handed out

} // namespace

// Console input without echo: a special key's second byte waits here for
// the next call. What was written is shown before the wait.
char read_key_without_echo() {
    if (KeyTaken < Key.count) {
        return static_cast<char>(Key.bytes[KeyTaken++]);
    }
    show_display_output();
    Key = read_key();
    KeyTaken = 0;
    return static_cast<char>(Key.bytes[KeyTaken++]);
}

namespace {

uint8_t BreakCheck = 0;

} // namespace

// The Ctrl-Break checking state, as the program sets it: a break is served
// at the same points whatever it is.
uint8_t get_break_check() {
    return BreakCheck;
}

void set_break_check(uint8_t on) {
    BreakCheck = on != 0 ? 1 : 0;
}
