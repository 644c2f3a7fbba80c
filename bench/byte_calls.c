// The pager's job done the way its services are called: one call to read a
// byte and one call to show a byte, each serving the byte from a buffer,
// with its place in that buffer kept from one call to the next. It writes
// the same byte stream as floor, with the same big reads, one write per
// screen and one key read per screen; what it costs beyond floor is what a
// service called once per byte costs at the least.
//
//     byte_calls FILE < KEYS > OUT
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "standard_io.h"

enum { RowsPerScreen = 24, LineLimit = 127, InputSize = 1 << 20, OutputSize = 16384 };
enum { Esc = 27, Backslash = '\\', EscEscape = '#' };

static char Input[InputSize];
static const char *InputNext = Input, *InputEnd = Input;
static int InputFd = -1;
static int EndOfFile;

static char Output[OutputSize];
static size_t OutputUsed;

static void flush_output(void) {
    write_all(Output, OutputUsed);
    OutputUsed = 0;
}

// The slow part of each call returns its new place, and the fast part
// stores it: so the place is known on every way back into a loop of calls,
// and with -fgcse-las it stays in a register rather than being loaded from
// memory each time. The pager's services are written the same way.
static __attribute__((noinline)) const char *refill(char *byte, int *got_byte) {
    ssize_t got;
    do {
        got = read(InputFd, Input, InputSize);
    } while (got < 0 && errno == EINTR);
    *got_byte = got > 0;
    if (got <= 0) {
        InputEnd = Input;
        return Input;
    }
    InputEnd = Input + got;
    *byte = Input[0];
    return Input + 1;
}

// One byte of the file; 0 at its end.
static int read_byte(char *byte) {
    if (InputNext < InputEnd) {
        *byte = *InputNext++;
        return 1;
    }
    int got_byte;
    InputNext = refill(byte, &got_byte);
    return got_byte;
}

static __attribute__((noinline)) size_t show_byte_slowly(char byte) {
    flush_output();
    Output[0] = byte;
    return 1;
}

static void show_byte(char byte) {
    size_t used = OutputUsed;
    if (used < OutputSize) {
        Output[used] = byte;
        OutputUsed = used + 1;
        return;
    }
    OutputUsed = show_byte_slowly(byte);
}

// A row as the pager reads it: up to LF, CR bytes dropped, at most LineLimit
// bytes kept; nothing more is read once the end is seen.
static void read_row(char *row) {
    int length = 0;
    while (!EndOfFile && length < LineLimit) {
        if (!read_byte(&row[length])) {
            EndOfFile = 1;
            break;
        }
        if (row[length] == '\n') {
            break;
        }
        if (row[length] != '\r') {
            ++length;
        }
    }
    row[length] = 0;
}

static int is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Text as the pager shows it: backslash "#" is ESC, backslash backslash
// digits the byte of that value.
static void show_text(const char *p) {
    while (*p != 0) {
        char byte = *p++;
        if (byte == Backslash && *p == EscEscape) {
            byte = Esc;
            ++p;
        } else if (byte == Backslash && p[0] == Backslash && is_digit(p[1])) {
            unsigned char value = 0;
            for (++p; is_digit(*p); ++p) {
                value = (unsigned char)(value * 10 + (*p - '0'));
            }
            byte = (char)value;
        }
        show_byte(byte);
    }
}

int main(int argc, char **argv) {
    char row[LineLimit + 1];
    if (argc != 2 || (InputFd = open(argv[1], O_RDONLY)) < 0) {
        return 2;
    }
    read_row(row);
    int end_seen;
    do {
        show_text("\x1b[2J");
        for (int r = 0; r < RowsPerScreen; ++r) {
            show_text(row);
            show_text("\n\r");
            read_row(row);
        }
        show_text("\x1b[25;1HPress any key to continue . . . ");
        flush_output();
        read_key();
        end_seen = EndOfFile;
    } while (!end_seen || row[0] != 0);
    show_text("\x1b[2J");
    flush_output();
    return 0;
}
