// The settings of the terminal behind standard input (settings.cpp), and
// whether the program may use it now. The functions are safe in a signal
// handler.
#pragma once

void save_terminal_settings();
bool keys_from_terminal(); // standard input is a terminal
// The terminal of standard input has the program's process group in the
// foreground, or it is not the program's controlling terminal.
bool in_foreground();
void enter_key_mode(); // no echo, no line editing, one byte at a time
// A job in the background of its keys' terminal that the system does not
// stop there (SIGTTIN or SIGTTOU ignored or held back) must leave that
// terminal alone: neither change it, nor read it, nor draw.
bool kept_from_keys_terminal();
// Waits while kept_from_keys_terminal, looking again at every continue and
// every fifth of a second; after a wait that ends in the foreground, key mode
// is on and the screen is to be drawn again.
void wait_for_keys_terminal();
