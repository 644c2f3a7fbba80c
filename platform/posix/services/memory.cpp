// The program segment prefix, the program's memory and its end.
#include <string.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/services/memory.hpp"
#include "platform/posix/services/messages.hpp"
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

// Output that cannot be written would be lost without a word, screen after
// screen; the run ends instead, and says why.
void end_by_output_error(int error) {
    restore_terminal_settings();
    tell("cannot write to standard output", strerror(error));
    _exit(1);
}

void end_by_refused_file(const char *reason) {
    restore_terminal_settings();
    tell_file_refused(reason);
    _exit(1);
}
