// DOS wildcard matching of one name. As DOS does with its 8.3 names, the name
// and its extension are matched apart, each against its own part of the
// pattern, in one pass over each: no pattern can make the match slow.
#include <string.h>

#include "platform/posix/services/wildcard.hpp"

namespace {

struct Part {
    const char *start;
    const char *end;
};

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The extension follows the last dot; without a dot it is empty. (For an 8.3
// name that is the one dot; a longer POSIX name may hold several.)
void split(const char *text, Part *name, Part *extension) {
    const char *end = text + strlen(text);
    const char *dot = strrchr(text, '.');
    *name = {text, dot != nullptr ? dot : end};
    *extension = {dot != nullptr ? dot + 1 : end, end};
}

// "*" matches the rest of the part, so what follows it in the pattern's part
// does not count; "?" matches one character, or none once the name's part has
// ended (as the blanks that pad an 8.3 name would).
bool matches_part(Part pattern, Part name) {
    const char *n = name.start;
    for (const char *p = pattern.start; p != pattern.end; ++p) {
        if (*p == '*') {
            return true;
        }
        if (n == name.end) {
            if (*p != '?') {
                return false;
            }
        } else if (*p == '?' || fold(*p) == fold(*n)) {
            ++n;
        } else {
            return false;
        }
    }
    return n == name.end;
}

} // namespace

bool matches_dos_pattern(const char *pattern, const char *name) {
    Part pattern_name, pattern_extension, name_name, name_extension;
    split(pattern, &pattern_name, &pattern_extension);
    split(name, &name_name, &name_extension);
    return matches_part(pattern_name, name_name) && matches_part(pattern_extension, name_extension);
}
