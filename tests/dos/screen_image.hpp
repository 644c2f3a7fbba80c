// The text screen as the test programs save it: the 80 x 25 cells of video
// memory at B800:0000 (character, attribute), then the cursor of page 0 as
// the BIOS keeps it (column, row). The screen files that the tests read
// start with two bytes, the number of images and a return code.
#pragma once

#include <stdint.h>

#include "platform/platform.hpp"

enum : uint16_t { ScreenCells = 80 * 25 };

struct ScreenImage {
    uint16_t cells[ScreenCells];
    uint8_t cursor_column, cursor_row;
};
static_assert(sizeof(ScreenImage) == 4002);

struct ScreenFileHeader {
    uint8_t images;
    uint8_t return_code;
};

// Video memory and the BIOS cursor into image.
void save_screen(ScreenImage *image);

// Every cell of video memory set to cell (attribute in the high byte).
void fill_screen(uint16_t cell);

// DOS function 40h: count bytes to handle; true when all were written.
bool write_bytes(Handle handle, const void *bytes, uint16_t count);
