// What a complete CSI sequence written to the DOS console becomes on a POSIX
// terminal: the display part of the DOS console's set passes with its DOS
// meaning, everything else comes to nothing.
#pragma once

#include <stddef.h>

// The most parameter and intermediate bytes a sequence may hold and still pass.
enum : size_t { CsiMaxParameterText = 64 };

// The most translate_csi writes.
enum : size_t { CsiMaxTranslation = CsiMaxParameterText + 6 };

// Writes to out what the terminal receives for ESC "[", the length bytes of
// text (all that stands between "[" and the final byte) and final; returns
// its length, 0 when the sequence is swallowed.
size_t translate_csi(const char *text, size_t length, char final, char *out);
