// BIOS video services on display page 0 (BH = 0). A BIOS may lose registers
// that it returns nothing in (some lose BP while scrolling), so every call
// keeps all of them: PUSHAD and POPAD around it are shorter than saving each
// one. Inside that pair the call's registers are set from the arguments where
// they arrive, which costs no register of the caller.
#include "platform/platform.hpp"

namespace {

// A character call: AH the function, AL the byte, BL its attribute, BH the
// page, CX the count.
template <uint8_t Function> void write_character(char byte, uint8_t attribute) {
    asm volatile("pushal\n\t"
                 "movb %[function], %%ah\n\t"
                 "movzbw %%dl, %%bx\n\t"
                 "movw $1, %%cx\n\t"
                 "int $0x10\n\t"
                 "popal"
                 :
                 : [function] "i"(Function), "a"(byte), "d"(attribute)
                 : "memory");
}

} // namespace

uint8_t get_video_mode() {
    uint8_t mode;
    // The mode comes back in AL: it goes into the EAX that POPAD restores.
    asm volatile("pushal\n\t"
                 "movb $0x0F, %%ah\n\t"
                 "int $0x10\n\t"
                 "movb %%al, 28(%%esp)\n\t"
                 "popal"
                 : "=a"(mode)
                 :
                 : "memory");
    return mode;
}

void set_video_mode(uint8_t mode) {
    asm volatile("pushal\n\t"
                 "movb $0x00, %%ah\n\t"
                 "int $0x10\n\t"
                 "popal"
                 :
                 : "a"(mode)
                 : "memory");
}

// AH 02h, BH the page, DH the row, DL the column.
void set_cursor_position(uint8_t row, uint8_t column) {
    asm volatile("pushal\n\t"
                 "movb %%al, %%dh\n\t"
                 "movb $0x02, %%ah\n\t"
                 "movb $0, %%bh\n\t"
                 "int $0x10\n\t"
                 "popal"
                 :
                 : "a"(row), "d"(column)
                 : "memory");
}

void write_character_with_attribute(char byte, uint8_t attribute) {
    write_character<0x09>(byte, attribute);
}

void write_teletype(char byte, uint8_t attribute) {
    write_character<0x0E>(byte, attribute);
}
