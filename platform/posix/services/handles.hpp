// The handle table (handles.cpp), beyond the services of platform.hpp.
#pragma once

#include "platform/platform.hpp"

enum : Handle { HandleCount = 20 };
void start_handles(); // handles 0 to 2 over descriptors 0 to 2, all others free
// Whether the last read ended a line: it delivered LF last, or nothing. A
// row the line reader shows after a read that did not is a line it cut.
bool last_read_ended_line();
