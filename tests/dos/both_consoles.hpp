// The bytes written to a console as each build's console takes them, for a
// comparison of the two: what LEAF.COM's filter passes to the DOS console
// device, and what the POSIX console's reader shows as text or carries out,
// each sequence it carries out given as the bytes it was written as.
#pragma once

#include <string>

#include "dos_filter_capture.hpp"

std::string through_posix_reader(const std::string &bytes);
