// Keys as a terminal sends them, turned into the bytes DOS's console input
// gives for them: a character its code page 437 byte ("?" where the code
// page has none), Enter 0Dh, Backspace 08h, Tab 09h, Esc 1Bh, Ctrl and a
// letter its control code; a special key two bytes, 00h and its scan code,
// and a sequence no table row knows 00h and 00h, taken whole.
//
// What a terminal sends that no key press made is dropped whole: mouse and
// focus reports, its answers to queries (a sequence with a private marker or
// an intermediate byte), key releases, and its strings (OSC, DCS, APC, PM,
// SOS) to their end, however long.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/terminal/terminal.hpp"

enum class KeyDecoding : uint8_t { Key, Dropped, NeedMore };

// What the bytes taken so far leave open for the next ones: nothing, the
// rest of a string, or the rest of a sequence too long to hold. The rest of
// either is dropped to its end; a pause in the bytes ends it too.
enum class KeyDecoder : uint8_t { BetweenKeys, InString, InSequence };

// NeedMore is the answer only for fewer bytes than this, so a reader that
// holds this many never waits with a full buffer.
enum : size_t { KeyBytesHeld = 32 };

// The first key of bytes[0, size), which must not be empty, read where
// decoder left off: its DOS bytes and in used the bytes it took; Dropped
// when the bytes used were no key. NeedMore, with nothing taken, when the
// bytes may go on and more_may_come; with more_may_come false they are taken
// as they stand (ESC alone is the Esc key, a string cut short ends there).
KeyDecoding decode_key(KeyDecoder &decoder, const unsigned char *bytes, size_t size,
                       bool more_may_come, DosKey *key, size_t *used);
