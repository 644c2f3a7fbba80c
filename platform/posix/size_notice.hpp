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

// The notice for a terminal of size, its lines wrapped to its width and
// ended by CR LF; returns its length (at most SizeNoticeMaxBytes).
size_t size_notice(TerminalSize size, char *out);
