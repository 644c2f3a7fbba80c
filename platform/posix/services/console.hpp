// Display output (console.cpp), beyond the services of platform.hpp.
#pragma once

#include <stddef.h>

struct OutputTarget {
    bool discard;  // the null device, or no file at all
    bool terminal; // the descriptor is a terminal: output goes to the DOS console there
    int fd;
};
extern OutputTarget StandardOutputTarget; // what handle 1 refers to now
// From the handle table, at every change of handle 1: bytes written before
// go to the target they were written for.
void standard_output_changed(const OutputTarget &target);
// The buffered bytes of handle 1 written to its file, or given to the
// console of its terminal; nothing is drawn yet.
void hand_over_display_output();
// The same, and what the console was given carried out on DosScreen.
void carry_out_display_output();
// The buffered bytes of handle 1 handed over, and the console's screen drawn.
void show_display_output();
// The same at the end of the program: nothing is kept back.
void show_display_output_at_end();
// Writes all of data; an error ends the program through end_by_output_error.
void write_output(int fd, const char *data, size_t size);
