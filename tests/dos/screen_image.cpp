#include "tests/dos/screen_image.hpp"

namespace {

enum : uint16_t { VideoSegment = 0xB800, BiosDataSegment = 0x40, CursorOfPage0 = 0x50 };

} // namespace

void save_screen(ScreenImage *image) {
    uint16_t count = ScreenCells;
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[video], %%ds\n\t"
        "xorw %%si, %%si\n\t"
        "rep movsw\n\t"
        "movw %w[bios], %%ds\n\t"
        "movw %[cursor], %%si\n\t"
        "movsw\n\t"
        "popw %%ds"
        : "+D"(image), "+c"(count)
        : [video] "r"(VideoSegment), [bios] "r"(BiosDataSegment), [cursor] "i"(CursorOfPage0)
        : "si", "memory");
}

void fill_screen(uint16_t cell) {
    uint16_t count = ScreenCells;
    asm volatile("pushw %%es\n\t"
                 "movw %w[video], %%es\n\t"
                 "xorw %%di, %%di\n\t"
                 "rep stosw\n\t"
                 "popw %%es"
                 : "+c"(count)
                 : "a"(cell), [video] "r"(VideoSegment)
                 : "di", "memory");
}

bool write_bytes(Handle handle, const void *bytes, uint16_t count) {
    bool ok;
    uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "=@ccnc"(ok), "+a"(ax)
                 : "b"(handle), "c"(count),
                   "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(bytes)))
                 : "memory");
    return ok && ax == count;
}
