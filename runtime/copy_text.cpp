/*
 * Copies a text, storing each byte before testing it for NUL.
 */
#include "runtime/runtime.hpp"

char *copy_text(const char *source, char *destination) {
    while ((*destination++ = *source++) != 0) {
    }
    return destination;
}
