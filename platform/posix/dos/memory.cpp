// The program segment prefix, the program's memory and its end.
#include <string.h>
#include <unistd.h>

#include "platform/platform.hpp"
#include "platform/posix/dos/console.hpp"
#include "platform/posix/dos/memory.hpp"
#include "platform/posix/dos/messages.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

// The 64 KB segment that a .COM program occupies.
enum : uint16_t { ProgramParagraphs = 0x1000 };

CommandTail Tail; // the program segment prefix's, as main builds it

const char *FileArgument = "";
int FileFailure = 0; // the first error of an open or a read of a file, 0 for none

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

void set_file_argument(const char *argument) {
    FileArgument = argument;
}

void note_file_failure(int error) {
    if (FileFailure == 0) {
        FileFailure = error;
    }
}

// A file shown as empty from where it failed is told after the last screen,
// when the terminal is as found again.
void terminate(uint8_t return_code) {
    end_display_output();
    leave_terminal(false);
    if (FileFailure != 0) {
        tell(FileArgument, strerror(FileFailure));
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
    tell(FileArgument, reason);
    _exit(1);
}
