// The real terminal, as the DOS services use it: its settings, the signals,
// the view that draws the DOS screen on it, and the keys that come from it.
// The services reach the terminal through this header alone.
//
// Nothing here calls the services. What the terminal hands up to them goes
// through a flag they poll (a break that came) or a function they register
// at the start (a break that comes while a key is awaited, when the program
// itself is blocked, and a write to the terminal that failed).
#pragma once

#include <stdint.h>

// The check build of the room hides every function of it but those declared
// between these pragmas (platform/posix/CMakeLists.txt).
#pragma GCC visibility push(default)

struct TerminalHooks {
    void (*serve_break)(); // serves a break that came, as take_pending_break tells it
    void (*write_failed)(int error);
};

// Takes the terminal for the run: the settings as found are read, the
// signals handled (those of job control and of an end only when the keys or
// the output are at a terminal), and, once the program may use the terminal
// of its keys, key mode: no echo, no line editing, one byte at a time. Only
// a terminal of standard input is ever changed.
void start_terminal(bool output_at_terminal, TerminalHooks hooks);
// At the end: the view left (colours reset; when cut_short, the cursor below
// the screen), typed-ahead keys thrown away, the settings as found.
void leave_terminal(bool cut_short);
void restore_terminal_settings(); // the settings as found, and nothing else
// The terminal left as at the end of a run cut short, then the signal's own
// end, as its default action ends the program.
[[noreturn]] void end_by_signal(int number);

// A break (Ctrl-C, Ctrl-\) that came since the last call.
bool take_pending_break();

// The terminal that shows the DOS screen: the one the console's bytes go to,
// or for BIOS output the one behind handle 1 or the process's own.
void set_view_terminal(int fd);
bool have_view_terminal();
// Draws what changed on the DOS screen; a job kept from the terminal of its
// keys waits until it may draw.
void show_screen();

// A key as DOS gives it: one byte, or 00h and a scan code.
struct DosKey {
    unsigned char bytes[2];
    uint8_t count;
};
// The next key of standard input: from a terminal as DOS gives the key, else
// its next byte. At the end of the input, or after an error, one 00h byte.
DosKey read_key();

#pragma GCC visibility pop
