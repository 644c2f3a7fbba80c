// Names as the layer receives them: "\" separates like "/", and "nul" names
// the null device.
#include <string.h>
#include <strings.h>

#include "platform/posix/layer.hpp"

bool to_posix_name(const char *name, char *out) {
    size_t length = strlen(name);
    if (length >= PosixNameSize) {
        return false;
    }
    for (size_t i = 0; i <= length; ++i) {
        out[i] = name[i] == '\\' ? '/' : name[i];
    }
    return true;
}

bool holds_wildcard(const char *name) {
    return strpbrk(name, "*?") != nullptr;
}

bool names_null_device(const char *posix_name) {
    const char *slash = strrchr(posix_name, '/');
    const char *last = slash != nullptr ? slash + 1 : posix_name;
    return strcasecmp(last, "nul") == 0;
}
