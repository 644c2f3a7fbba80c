// The character set of the DOS console: each byte as the terminal must show it.
#pragma once

#include <stddef.h>

enum : size_t { Cp437MaxBytes = 3 };

// Writes the UTF-8 form of byte's code page 437 character to out (at most
// Cp437MaxBytes) and returns its length. Byte 0 is shown as a blank.
size_t encode_cp437(unsigned char byte, char *out);
