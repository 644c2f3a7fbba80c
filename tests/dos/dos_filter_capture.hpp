// What LEAF.COM's console filter passes to the DOS console device of the
// bytes written, captured in place of the device: for the filter's tests and
// fuzz targets.
#pragma once

#include <string>

// The filter and the capture start afresh.
void start_dos_capture();

// Feeds the bytes on through the filter; gives all the device got since the
// start.
const std::string &feed_dos_filter(const std::string &bytes);

// The bytes through a fresh filter: what the device gets of them.
std::string through_dos_filter(const std::string &bytes);
