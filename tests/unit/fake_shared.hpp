// What the pieces of the fake platform share among themselves.
#pragma once

#include <string>

#include "tests/unit/fake_platform.hpp"

namespace fake {

void record(const std::string &entry);
std::string decimal(unsigned value);
std::string hex4(uint16_t value);

// Upper case, with "/" read as "\" (DOS takes both in path names).
std::string normal_path(const std::string &path);

void reset_handles();
void reset_search();
void fill_screen(char character, uint8_t attribute);

} // namespace fake
