// The signals the program handles (signals.cpp).
#pragma once

// Breaks wherever the program runs; the job control, window and ending
// signals only with keys or output at a terminal, which then must be put
// back or drawn again.
void install_signal_handlers(bool output_at_terminal);
// Around the one call that waits for a key: while it waits, a signal's
// handler does its work itself. begin_key_wait is false, and no wait may
// begin, while there is work for the program to do first.
bool begin_key_wait();
void end_key_wait();
