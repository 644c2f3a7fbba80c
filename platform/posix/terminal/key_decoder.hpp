// Keys as a terminal sends them, turned into the bytes DOS's console input
// gives for them: a character its code page 437 byte ("?" where the code
// page has none), Enter 0Dh, Backspace 08h, Tab 09h, Esc 1Bh, Ctrl and a
// letter its control code; a special key two bytes, 00h and its scan code,
// and a sequence no table row knows 00h and 00h, taken whole.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/terminal/terminal.hpp"

enum class KeyDecoding : uint8_t { Key, NeedMore };

// The first key of bytes[0, size), which must not be empty: its DOS bytes
// and in used the bytes it took. NeedMore when the bytes may be the start of
// a longer key and more_may_come; with more_may_come false they are taken as
// they stand (ESC alone is the Esc key).
KeyDecoding decode_key(const unsigned char *bytes, size_t size, bool more_may_come, DosKey *key,
                       size_t *used);
