// read_line: one line of a text file per call, at most LineLimit bytes, with
// CR bytes dropped wherever they stand and LF ending the line.
#include "runtime/runtime.hpp"

uint16_t EofFlag = 0;
uint16_t EndOfFileSeen = 0;

namespace {

enum : char { Cr = 13, Lf = 10 };

uint8_t FileOpenFlag = 0;
Handle LineFileHandle;

void open_line_file(const char *name) {
    close_line_file();
    Handle handle;
    if (open_file(name, AccessRead, &handle)) {
        LineFileHandle = handle;
        FileOpenFlag = 1;
        EofFlag = 0;
    }
}

// A read that fails is taken as the end of the file, so a broken device
// cannot keep the reader going.
bool read_byte(char *byte) {
    uint16_t transferred;
    return read_file(LineFileHandle, byte, 1, &transferred) && transferred == 1;
}

} // namespace

void read_line(const char *name, char *buffer) {
    while (*name == ' ') {
        ++name;
    }
    if (*name != 0) {
        open_line_file(name);
    }
    // Once the end is seen nothing more is read: a terminal or a pipe could
    // still deliver bytes, but the file has ended for its reader.
    if (FileOpenFlag == 0 || EofFlag != 0) {
        EofFlag = 1;
        buffer[0] = 0;
        return;
    }
    char *at = buffer, *end = buffer + LineLimit;
    while (at < end) {
        if (!read_byte(at)) {
            EofFlag = 1;
            break;
        }
        // Most bytes are above CR, and are told by one comparison.
        uint8_t byte = static_cast<uint8_t>(*at);
        if (byte > Cr) {
            ++at;
        } else if (byte == Lf) {
            break;
        } else if (byte != Cr) {
            ++at;
        }
    }
    *at = 0;
}

void close_line_file() {
    if (FileOpenFlag == 1) {
        close_file(LineFileHandle);
        FileOpenFlag = 0;
    }
}

void copy_end_of_file() {
    EndOfFileSeen = EofFlag;
}
