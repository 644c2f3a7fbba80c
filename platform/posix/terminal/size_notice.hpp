// What a terminal smaller than the DOS screen shows before the screen: the
// size needed, the size it has, and what a key does.
#pragma once

#include <stddef.h>

struct TerminalSize {
    unsigned rows, columns;
};

// Whether a terminal of this size holds the whole screen.
bool holds_screen(TerminalSize size);

enum : size_t { SizeNoticeMaxBytes = 1024 };

// The notice for a terminal of size, in the fullest words that it holds whole:
// its lines wrapped to the width and parted by CR LF, at most as many lines
// as the terminal has rows and no line end after the last, so that nothing
// scrolls and the notice's start stays on the screen; at the smallest sizes
// only that start. Returns its length (at most SizeNoticeMaxBytes).
size_t size_notice(TerminalSize size, char *out);
