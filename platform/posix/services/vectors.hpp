// Interrupt vectors (vectors.cpp), beyond the services of platform.hpp.
#pragma once

void start_interrupts(); // vector 23h at the layer's default handler
// The output so far shown by the default handler before it ends the program
// (display output is above the vectors: it serves a break).
void show_output_at_break(void (*show)());
void run_break_handler();   // the handler that vector 23h points at now
void serve_pending_break(); // runs it for a break that came
