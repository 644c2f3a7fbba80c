// The sequence that changes a terminal's colours from those the view gave
// one DOS attribute to those of another. Light grey on black is the
// terminal's own colours, a reset; every other attribute has its
// foreground (bright as 90 to 97) and background given, black too, and
// blink.
#pragma once

#include <stddef.h>
#include <stdint.h>

enum : size_t { ColourChangeMaxBytes = 16 };

// Writes to out the shortest change from attribute from to attribute to:
// the fields that differ, or a reset and every field where that is
// shorter; none when they are the same. Returns its length.
size_t colour_change(uint8_t from, uint8_t to, char *out);
