// The block functions that GCC may call for copies and clears.
#include <stddef.h>

extern "C" {

void *memcpy(void *destination, const void *source, size_t count) {
    // REP MOVSB advances DI, so it works on a copy and destination is still intact to return.
    void *d = destination;
    asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

void *memset(void *destination, int value, size_t count) {
    void *d = destination;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

void *memmove(void *destination, const void *source, size_t count) {
    // memcpy here copies strictly upwards, so with the destination at or below the source each
    // overlapping byte is read before it is overwritten.
    if (destination <= source) {
        return memcpy(destination, source, count);
    }
    // Otherwise the copy runs from the last byte down: 5 bytes start at offset 4.
    char *d = static_cast<char *>(destination) + count - 1;
    const char *s = static_cast<const char *>(source) + count - 1;
    // CLD must follow, since the forward copies and fills above rely on a clear direction flag.
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return destination;
}

int memcmp(const void *a, const void *b, size_t count) {
    const unsigned char *p = static_cast<const unsigned char *>(a);
    const unsigned char *q = static_cast<const unsigned char *>(b);
    for (; count != 0; --count, ++p, ++q) {
        if (*p != *q) {
            return *p - *q;
        }
    }
    return 0;
}
}
