// BIOS video services on display page 0 (BH = 0). Some BIOSes lose BP while
// scrolling, so every call keeps it.
#include "platform/platform.hpp"

namespace {

uint16_t with_high_byte(uint8_t high, uint8_t low) {
    return static_cast<uint16_t>(high << 8 | low);
}

// A character call: AH the function, AL the byte, BL its attribute, BH the
// page, CX the count.
void write_character(uint8_t function, char byte, uint8_t attribute) {
    uint16_t page_and_attribute = attribute;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(with_high_byte(function, static_cast<uint8_t>(byte))),
                   "b"(page_and_attribute), "c"(1)
                 : "si", "di", "dx", "memory");
}

} // namespace

uint8_t get_video_mode() {
    uint16_t ax = 0x0F00;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(ax)
                 :
                 : "bx", "si", "di", "memory");
    return static_cast<uint8_t>(ax);
}

void set_video_mode(uint8_t mode) {
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(uint16_t{mode})
                 : "bx", "cx", "dx", "si", "di", "memory");
}

void set_cursor_position(uint8_t row, uint8_t column) {
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 :
                 : "a"(0x0200), "b"(0), "d"(with_high_byte(row, column))
                 : "si", "di", "memory");
}

void write_character_with_attribute(char byte, uint8_t attribute) {
    write_character(0x09, byte, attribute);
}

void write_teletype(char byte, uint8_t attribute) {
    write_character(0x0E, byte, attribute);
}
