// The program's memory and its end.
#include <string.h>
#include <unistd.h>

#include "platform/posix/layer.hpp"

namespace {

// The 64 KB segment that a .COM program occupies.
enum : uint16_t { ProgramParagraphs = 0x1000 };

const char OutputErrorText[] = "leaf: cannot write to standard output: ";

} // namespace

uint16_t program_paragraphs() {
    return ProgramParagraphs;
}

// There is no block to change: the memory is the system's to manage.
bool resize_memory_block(uint16_t) {
    return true;
}

void terminate(uint8_t return_code) {
    flush_display_output();
    leave_terminal(false);
    _exit(return_code);
}

// Output that cannot be written would be lost without a word, screen after
// screen; the run ends instead, and says why.
void end_by_output_error(int error) {
    restore_terminal_settings();
    char message[256];
    const char *reason = strerror(error);
    size_t prefix = sizeof OutputErrorText - 1;
    size_t length = strnlen(reason, sizeof message - prefix - 1);
    memcpy(message, OutputErrorText, prefix);
    memcpy(message + prefix, reason, length);
    message[prefix + length] = '\n';
    if (write(StandardError, message, prefix + length + 1) < 0) {
        // Standard error cannot be written either: the return code still tells.
    }
    _exit(1);
}
