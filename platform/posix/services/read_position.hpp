// The read position of the handle read last, and whether the last read ended
// a line. The handle table (handles.cpp) keeps them; display output
// (console.cpp) asks at every line feed it sends a terminal whether the line
// reader cut that row. They sit below both, so that the question is a load,
// not a call back into the handle table.
#pragma once

#include "platform/platform.hpp"

enum : Handle { HandleCount = 20 };

// The place in its read buffer of the handle read last is kept here, not in
// its open file, while reads of that handle follow one another: the line
// reader's loop of one-byte reads then finds it in variables of their own,
// which a store into the caller's buffer cannot change, and the compiler
// keeps it in a register. Every other call puts it back first.
constexpr Handle NoReadHandle = HandleCount;
inline Handle ReadHandle = NoReadHandle;
inline char *ReadNext = nullptr, *ReadEnd = nullptr;

// Whether the last read ended a line: it delivered LF, or nothing (the end
// of the file, a failure). While the read position is held, the byte before
// it is the last one delivered, so the reads at that position need not keep
// this.
inline bool LastReadEndedLine = true;

// Whether the last read ended a line: it delivered LF last, or nothing. A
// row the line reader shows after a read that did not is a line it cut.
inline bool last_read_ended_line() {
    return ReadHandle != NoReadHandle ? ReadNext[-1] == '\n' : LastReadEndedLine;
}
