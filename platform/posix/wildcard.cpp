// DOS wildcard matching of one name.
#include <string.h>

#include "platform/posix/layer.hpp"

namespace {

char fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The pattern runs up to end.
bool matches_glob(const char *pattern, const char *end, const char *name) {
    for (; pattern != end; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char *rest = name;; ++rest) {
                if (matches_glob(pattern + 1, end, rest)) {
                    return true;
                }
                if (*rest == 0) {
                    return false;
                }
            }
        }
        if (*name == 0 || (*pattern != '?' && fold(*pattern) != fold(*name))) {
            return false;
        }
    }
    return *name == 0;
}

// Where a final "." followed only by stars begins, or null: "*.*" and "*."
// stand for names without an extension as well.
const char *extension_wildcard(const char *pattern) {
    const char *dot = strrchr(pattern, '.');
    if (dot == nullptr || dot[strspn(dot + 1, "*") + 1] != 0) {
        return nullptr;
    }
    return dot;
}

} // namespace

bool matches_dos_pattern(const char *pattern, const char *name) {
    if (matches_glob(pattern, pattern + strlen(pattern), name)) {
        return true;
    }
    const char *dot = extension_wildcard(pattern);
    return dot != nullptr && strchr(name, '.') == nullptr && matches_glob(pattern, dot, name);
}
