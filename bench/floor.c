// The least work the pager's job needs: the byte stream build/leaf writes
// when its standard output is a file, made with big reads, one write per
// screen and one key read per screen.
//
//     floor FILE < KEYS > OUT
//
// Each screen: ESC[2J, 24 rows each ended by LF CR, the prompt at row 25.
// A row is at most 127 bytes of the file up to its LF, with CR bytes dropped;
// what is shown of it ends at its first NUL, and its escapes are expanded:
// backslash "#" is ESC, backslash backslash digits the byte of that value.
// After the last screen, one more ESC[2J.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "standard_io.h"

enum { RowsPerScreen = 24, LineLimit = 127, InputSize = 1 << 20 };
enum { Esc = 27, Backslash = '\\', EscEscape = '#' };

static const char ClearScreen[] = "\x1b[2J";
static const char LineEnd[] = "\n\r";
static const char Prompt[] = "\x1b[25;1HPress any key to continue . . . ";

// A screen is never longer than its rows as read: an escape is longer than its byte.
enum { ScreenSize = sizeof ClearScreen + RowsPerScreen * (LineLimit + 2) + sizeof Prompt };

static char Input[InputSize];
static size_t InputStart, InputEnd;
static int InputFd = -1;
static int EndOfFile; // once seen, every further row is empty and nothing is read

// A failed read is the end of the file, as it is for the pager.
static int refill(void) {
    ssize_t got;
    do {
        got = read(InputFd, Input, InputSize);
    } while (got < 0 && errno == EINTR);
    InputStart = 0;
    InputEnd = got > 0 ? (size_t)got : 0;
    return InputEnd > 0;
}

static size_t copy_without_cr(const char *from, size_t count, char *row, size_t length) {
    if (memchr(from, '\r', count) == NULL) {
        memcpy(row + length, from, count);
        return length + count;
    }
    for (size_t i = 0; i < count; ++i) {
        if (from[i] != '\r') {
            row[length++] = from[i];
        }
    }
    return length;
}

// The next row into row (NUL-terminated); returns its length. The chunk
// looked at never holds more bytes than the row has room for, so a row ends
// at 127 kept bytes exactly where the pager's byte-at-a-time reader ends it.
static size_t read_row(char *row) {
    size_t length = 0;
    while (!EndOfFile && length < LineLimit) {
        if (InputStart == InputEnd && !refill()) {
            EndOfFile = 1;
            break;
        }
        size_t room = LineLimit - length;
        size_t available = InputEnd - InputStart;
        size_t count = room < available ? room : available;
        const char *start = Input + InputStart;
        const char *lf = memchr(start, '\n', count);
        size_t taken = lf != NULL ? (size_t)(lf - start) : count;
        length = copy_without_cr(start, taken, row, length);
        InputStart += taken;
        if (lf != NULL) {
            ++InputStart;
            break;
        }
    }
    row[length] = 0;
    return length;
}

static int is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The escape whose backslash stands at p; returns where the row goes on.
// Byte values are taken modulo 256 as they are parsed.
static const char *put_escape(const char *p, const char *end, char **out) {
    if (p + 1 < end && p[1] == EscEscape) {
        *(*out)++ = Esc;
        return p + 2;
    }
    if (p + 2 < end && p[1] == Backslash && is_digit(p[2])) {
        unsigned char value = 0;
        for (p += 2; p < end && is_digit(*p); ++p) {
            value = (unsigned char)(value * 10 + (*p - '0'));
        }
        *(*out)++ = (char)value;
        return p;
    }
    *(*out)++ = Backslash;
    return p + 1;
}

static char *put_row(const char *row, size_t length, char *out) {
    const char *end = row + strnlen(row, length);
    while (row < end) {
        const char *backslash = memchr(row, Backslash, (size_t)(end - row));
        const char *plain_end = backslash != NULL ? backslash : end;
        memcpy(out, row, (size_t)(plain_end - row));
        out += plain_end - row;
        row = plain_end < end ? put_escape(plain_end, end, &out) : end;
    }
    memcpy(out, LineEnd, 2);
    return out + 2;
}

static char *put_text(const char *text, size_t size, char *out) {
    memcpy(out, text, size);
    return out + size;
}

int main(int argc, char **argv) {
    static char screen[ScreenSize];
    char row[LineLimit + 1];
    if (argc != 2 || (InputFd = open(argv[1], O_RDONLY)) < 0) {
        return 2;
    }
    size_t length = read_row(row);
    int end_seen;
    do {
        char *out = put_text(ClearScreen, sizeof ClearScreen - 1, screen);
        out = put_row(row, length, out);
        for (int r = 1; r < RowsPerScreen; ++r) {
            length = read_row(row);
            out = put_row(row, length, out);
        }
        length = read_row(row);
        out = put_text(Prompt, sizeof Prompt - 1, out);
        write_all(screen, (size_t)(out - screen));
        read_key();
        end_seen = EndOfFile;
    } while (!end_seen || row[0] != 0);
    write_all(ClearScreen, sizeof ClearScreen - 1);
    return 0;
}
