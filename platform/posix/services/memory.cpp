// The program segment prefix, the program's memory and its end.
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

// The 64 KB segment that a .COM program occupies.
enum : uint16_t { ProgramParagraphs = 0x1000 };

CommandTail Tail; // the program segment prefix's, as main builds it

} // namespace

CommandTail *command_tail() {
    return &Tail;
}

uint16_t program_paragraphs() {
    return ProgramParagraphs;
}

// There is no block to change: the memory is the system's to manage.
bool resize_memory_block(uint16_t) {
    return true;
}

// A file named and not shown is told after the last screen, when the
// terminal is as found again.
void terminate(uint8_t return_code) {
    show_display_output_at_end();
    leave_terminal(false);
    if (tell_file_not_shown()) {
        return_code = 1;
    }
    _exit(return_code);
}
