// A row's cells put as the terminal's characters, as UTF-8 in their
// colours: the runs that need nothing but their characters in one loop, and
// a column move after a character whose width a terminal may count
// otherwise than leaf does.
#pragma once

#include "platform/posix/console/screen.hpp"

// The cells of a row from first to before end, the cursor at first, on a
// terminal of columns columns. Room for a row is made before (make_room).
void draw_cells(const Cell *cells, unsigned first, unsigned end, unsigned columns);
