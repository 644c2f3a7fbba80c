// Placeholder: passes every byte unchanged until the filter lands.
#include "platform/posix/console_filter.hpp"

size_t filter_console_byte(unsigned char byte, char *out) {
    out[0] = static_cast<char>(byte);
    return 1;
}

size_t flush_console_filter(char *) {
    return 0;
}

void reset_console_filter() {}
