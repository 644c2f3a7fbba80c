// A platform of plain memory for the unit tests: an 80x25 text screen for the
// BIOS calls, and for the DOS calls a handle table, a small file system, a
// scripted keyboard, the command tail, interrupt vectors and a log of the
// calls made.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace fake {

enum : int { Rows = 25, Columns = 80 };
enum : uint8_t { TextMode = 3 };

struct Cell {
    char character;
    uint8_t attribute;
};

struct Screen {
    Cell cells[Rows][Columns];
    int row, column; // as last set: row 255 is kept, and nothing is written there
};

// A file or directory; path is as DOS would name it from the current
// directory, e.g. "DOCS\\A.TXT" or "C:\\ROOT.TXT".
struct Entry {
    std::string path;
    std::string contents;
    bool hidden = false;
    bool directory = false;
};

// Calls that fail when asked to. A failing call hands back error code 4
// where the handle would go, as DOS does in AX, and 4 is never open here.
struct Failures {
    bool create = false;
    bool duplicate = false;
    bool force = false;
    int reads_before_failure = -1; // reads of 3Fh that succeed first; -1: all
};

enum : Handle { ErrorCode = 4, FirstFreeHandle = 5 };

// What vector_of_handler gives for the handler it was last asked about.
constexpr InterruptVector HandlerVector = {0xBEEF, 0xF000};
constexpr InterruptVector StartBreakVector = {0x0123, 0x0456};

struct Platform {
    std::vector<std::string> log; // e.g. "3Ch nul = 5", "4Eh DOCS\\*.*", "02h>con text"
    Screen screen;
    std::vector<Entry> entries;
    Failures failures;
    std::string keys; // what 08h hands out, one byte per call
    size_t keys_read = 0;
    size_t reads = 0; // calls of 3Fh
    uint8_t break_check = 1;
    InterruptVector break_vector = StartBreakVector;
    InterruptHandler handler = nullptr; // the one behind HandlerVector
    DiskTransferArea *transfer_area = nullptr;
};

extern Platform platform;

// Back to the state at load: blank log, the screen full of '.' in attribute
// 70h with the cursor at the top left, handles 0 to 2 on the console, no files.
void reset();

// The command tail: length byte and text; the text is followed by CR if it fits.
void set_tail(uint8_t length, const std::string &text);
// The tail area and the bytes after it, which must stay untouched.
const CommandTail &tail();
bool tail_guard_intact();

// Bytes written by 02h while handle 1 referred to "con" or "nul".
std::string output(const std::string &device);
// The device or file name behind a handle, or "" when it is not open.
std::string target_of(Handle handle);
std::vector<Handle> open_handles();

std::string row_text(int row, int column, int length);
std::vector<std::string> log_entries_starting(const std::string &prefix);

// Runs body; when it ends the program, the return code given to terminate.
std::optional<int> run_to_terminate(const std::function<void()> &body);

} // namespace fake
