// The MS-DOS function interrupt, for the calls whose only answer is the
// carry flag, and the helpers every service uses.
#pragma once

#include <stdint.h>

inline uint16_t function_code(uint8_t function, uint8_t al = 0) {
    return static_cast<uint16_t>(function << 8 | al);
}

// The offset of an object of the program; its segment is DS, which holds the
// program segment prefix throughout (as do CS, ES and SS).
inline uint16_t offset_of(const volatile void *object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

// True when DOS reports success (carry clear). Each form loads the registers
// it names and no others, which the functions called with it do not read.
inline bool call_dos(uint16_t ax) {
    bool ok;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : : "memory");
    return ok;
}

inline bool call_dos(uint16_t ax, uint16_t bx) {
    bool ok;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : "b"(bx) : "memory");
    return ok;
}

inline bool call_dos(uint16_t ax, uint16_t bx, uint16_t cx) {
    bool ok;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : "b"(bx), "c"(cx) : "memory");
    return ok;
}

inline bool call_dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    bool ok;
    asm volatile("int $0x21" : "=@ccnc"(ok), "+a"(ax) : "b"(bx), "c"(cx), "d"(dx) : "memory");
    return ok;
}

// IOCTL 4400h: the device information word of a handle. AX is loaded in the
// asm, with a 16-bit move: the compiler's load of it would be a 32-bit one,
// three bytes longer.
inline bool query_device_information(uint16_t handle, uint16_t *information) {
    bool ok;
    uint16_t dx;
    asm volatile("movw $0x4400, %%ax\n\tint $0x21"
                 : "=@ccnc"(ok), "=d"(dx)
                 : "b"(handle)
                 : "ax", "memory");
    if (ok) {
        *information = dx;
    }
    return ok;
}
