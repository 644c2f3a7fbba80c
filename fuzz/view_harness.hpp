// The view on a model terminal of an injected size, for the view's fuzz
// targets. The input is a terminal size and a list of steps: bytes written to
// the console, a character put on the screen as the BIOS puts it, a resize,
// a redraw after the terminal lost what it showed, a key. After each step
// the model terminal must show what the DOS screen holds, cell for cell
// (character, mark, colours) and the cursor, cut to the terminal; or, while
// the size notice is due, the notice's start from its top left and nothing
// else; and the DOS screen holds each wide character's halves side by side.
// A second model terminal, with an older width table, gets the same bytes
// and must show the same but in the cells of the characters it counts
// otherwise.
//
// The targets' programs alone (fuzzed or replayed) give the view its
// terminal: the size through a wrapped ioctl (-Wl,--wrap=ioctl), the bytes
// through write_all, which the harness provides in place of the layer's own.
#pragma once

#include <stddef.h>
#include <stdint.h>

// With keys_from_terminal, a terminal smaller than the screen gets the size
// notice, which a key answers; without, it gets the screen cut at once.
void run_view_steps(const uint8_t *data, size_t size, bool keys_from_terminal);
