// The handle table (handles.cpp), beyond the services of platform.hpp.
#pragma once

#include "platform/platform.hpp"
#include "platform/posix/services/read_position.hpp"

void start_handles(); // handles 0 to 2 over descriptors 0 to 2, all others free
