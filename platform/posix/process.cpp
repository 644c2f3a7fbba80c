// The program's memory and its end.
#include <unistd.h>

#include "platform/posix/layer.hpp"

namespace {

// The 64 KB segment that a .COM program occupies.
enum : uint16_t { ProgramParagraphs = 0x1000 };

} // namespace

uint16_t program_paragraphs() {
    return ProgramParagraphs;
}

// There is no block to change: the memory is the system's to manage.
bool resize_memory_block(uint16_t) {
    return true;
}

void terminate(uint8_t return_code) {
    finish_console_output();
    leave_terminal(false);
    _exit(return_code);
}
