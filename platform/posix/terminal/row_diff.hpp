// Each visible row of the DOS screen compared with what the terminal shows
// of it, and the draws planned from that: the stretch that changed, the
// blanks that end it erased where that is shorter; or, where that comes to
// more, the screen erased and each row drawn on the blank terminal. What the
// terminal shows is kept here, as the draws leave it.
#pragma once

// The terminal in any state it may be in: colours reset, cursor home, clear;
// what it showed forgotten.
void begin_blank_terminal();
// The visible rows drawn over what the terminal shows: what changed alone.
void draw_rows(unsigned rows, unsigned columns);
