// DOS wildcard matching (wildcard.cpp).
#pragma once

// Case-insensitive, in linear time. Name and extension (what follows the
// last dot) are matched apart: "*" matches the rest of its part, "?" one
// character or none at the end of its part; so "*" alone stands for the
// names without an extension and "*.*" for every name.
bool matches_dos_pattern(const char *pattern, const char *name);
