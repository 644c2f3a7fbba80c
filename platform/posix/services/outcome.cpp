// What became of the file named, and the ends of a run by a failure. A
// failure noted at an open or a read is told as it came. A file never opened
// was not found, or was found but does not open as one file (a directory):
// the name is looked at again at the end for the reason. The name told is the argument as given,
// blanks and all, which is the name looked for.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/services/messages.hpp"
#include "platform/posix/services/names.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/terminal/terminal.hpp"

namespace {

const char NoFileNamed[] = "no file named (leaf --help tells how to use it)";
const char Pattern[] = "Is a pattern, not the name of one file";
const char Directory[] = "Is a directory";
const char OtherKind[] = "Is not a file, a pipe or a character device";

struct Kind {
    mode_t type;
    const char *reason; // null for a kind that is read
};

const Kind Kinds[] = {
    {S_IFREG, nullptr},
    {S_IFCHR, nullptr},
    {S_IFIFO, nullptr},
    {S_IFDIR, Directory},
    {S_IFBLK, "Is a block device, which leaf does not read"},
};

const char *FileArgument = nullptr;
int FileFailure = 0;              // the first error of an open or a read, 0 for none
const char *NotOneFile = nullptr; // or the first reason the file found was no one file
bool FileOpened = false;

// The name as given where it exists so, else with "\" as "/", as the layer
// reads it; errno tells why not.
bool look_up(const char *name, struct stat *status) {
    if (stat(name, status) == 0) {
        return true;
    }
    char path[PosixNameSize];
    size_t length = strlen(name);
    if (strchr(name, '\\') == nullptr || length >= sizeof path) {
        return false;
    }
    for (size_t i = 0; i <= length; ++i) {
        path[i] = name[i] == '\\' ? '/' : name[i];
    }
    return stat(path, status) == 0;
}

const char *reason_not_opened(const char *name) {
    struct stat status;
    if (!look_up(name, &status)) {
        return strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return Directory;
    }
    return strerror(ENOENT);
}

void note_not_one_file(const char *reason) {
    if (FileFailure == 0 && NotOneFile == nullptr) {
        NotOneFile = reason;
    }
}

} // namespace

void set_file_argument(const char *argument) {
    FileArgument = argument;
}

void note_file_failure(int error) {
    if (FileFailure == 0 && NotOneFile == nullptr) {
        FileFailure = error;
    }
}

void note_pattern() {
    note_not_one_file(Pattern);
}

bool note_kind(mode_t mode, bool from_standard_input) {
    mode_t type = mode & S_IFMT;
    if (from_standard_input && type == S_IFSOCK) {
        return true;
    }
    const char *reason = OtherKind;
    for (const Kind &kind : Kinds) {
        if (kind.type == type) {
            reason = kind.reason;
        }
    }
    if (reason != nullptr) {
        note_not_one_file(reason);
    }
    return reason == nullptr;
}

void note_file_opened() {
    FileOpened = true;
}

bool tell_file_not_shown() {
    if (FileArgument == nullptr) {
        tell(NoFileNamed, nullptr);
        return true;
    }
    if (FileFailure != 0 || NotOneFile != nullptr) {
        tell(FileArgument, NotOneFile != nullptr ? NotOneFile : strerror(FileFailure));
        return true;
    }
    if (!FileOpened) {
        tell(FileArgument, reason_not_opened(FileArgument));
        return true;
    }
    return false;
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
    tell(FileArgument != nullptr ? FileArgument : "", reason);
    _exit(1);
}
