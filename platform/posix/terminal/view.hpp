// The terminal that shows the DOS screen. The view draws DosScreen on it
// with the terminal's own sequences, cut to the terminal's size, and keeps
// what the terminal shows so that a draw sends only what changed, and so
// that it can draw everything again when the terminal lost it. A terminal
// smaller than the screen first gets the size notice instead (size_notice.hpp).
#pragma once

// The terminal to draw on is set through terminal.hpp.
void draw_screen();   // what changed since the last draw
void redraw_screen(); // all of it, as if the terminal showed nothing

// From a signal handler: the terminal was resized, or was given back after a
// suspend, and wants a redraw. Served by serve_pending_redraw, in a key wait.
void note_terminal_resized();
void note_redraw_wanted();
bool redraw_wanted();
void serve_pending_redraw();

// A key pressed while the size notice shows is taken by the view, which then
// shows the screen cut to the terminal; true when it took the key.
bool view_takes_key();

// The terminal as the program leaves it: colours reset and, when the run is
// cut short, the cursor at the start of the line below the screen.
void leave_view(bool cut_short);
