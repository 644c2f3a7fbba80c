// How many terminal columns a character takes.
#pragma once

#include <stdint.h>

enum : uint32_t { ReplacementCharacter = 0xFFFD };

// 1 or 2 columns; 0 for a mark that belongs to the character before it; -1
// for a character that is never sent to a terminal (a control, a separator,
// a bidirectional or other format control, a noncharacter).
int char_width(uint32_t character);
