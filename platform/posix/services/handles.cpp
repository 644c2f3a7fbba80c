// The handle table. A handle refers to an open file, which its duplicates
// share as on DOS: one descriptor, one read buffer, one end-of-file state.
// The descriptor goes with the last handle that refers to it.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/services/console.hpp"
#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/names.hpp"
#include "platform/posix/services/outcome.hpp"
#include "platform/posix/services/standard_input.hpp"

namespace {

enum : size_t { ReadBufferSize = 65536 };
enum class FileKind : uint8_t { Unused, NullDevice, Descriptor };

struct OpenFile {
    FileKind kind;
    uint8_t users;  // handles that refer to it
    bool buffered;  // opened by the layer; the standard descriptors are read as they are
    bool exhausted; // a read failed: end of file from now on, without a further try
    int fd;
    uint16_t information;
    char *next, *end; // the unread part of its read buffer
};

OpenFile Files[HandleCount];
// Apart from the files, so that a new open file is set up without touching
// its buffer.
char ReadBuffers[HandleCount][ReadBufferSize];

char *buffer_of(const OpenFile *file) {
    return ReadBuffers[file - Files];
}
OpenFile *Handles[HandleCount]; // the open file of each handle, null for a free handle

void put_read_position_back() {
    if (ReadHandle != NoReadHandle) {
        Handles[ReadHandle]->next = ReadNext;
        LastReadEndedLine = ReadNext[-1] == '\n';
    }
    ReadHandle = NoReadHandle;
    ReadNext = ReadEnd = nullptr;
}

void take_read_position(Handle handle) {
    OpenFile *file = Handles[handle];
    if (file->buffered && file->next < file->end) {
        ReadHandle = handle;
        ReadNext = file->next;
        ReadEnd = file->end;
    }
}

constexpr uint16_t TerminalInformation =
    DeviceIsCharacterDevice | DeviceIsConsoleInput | DeviceIsConsoleOutput;
constexpr uint16_t NullInformation = DeviceIsCharacterDevice | DeviceIsNull;

uint16_t descriptor_information(int fd) {
    struct stat status;
    if (isatty(fd)) {
        return TerminalInformation;
    }
    return fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) ? DeviceIsCharacterDevice : 0;
}

OpenFile *file_of(Handle handle) {
    return handle < HandleCount ? Handles[handle] : nullptr;
}

bool find_free_handle(Handle *handle) {
    for (Handle h = 0; h < HandleCount; ++h) {
        if (Handles[h] == nullptr) {
            *handle = h;
            return true;
        }
    }
    return false;
}

OpenFile *find_unused_file() {
    for (OpenFile &file : Files) {
        if (file.kind == FileKind::Unused) {
            return &file;
        }
    }
    return nullptr;
}

// Display output is told what handle 1 refers to at every change of handle
// 1, before the file it referred to may close: what was written for that
// file reaches it.
void retarget_display_output() {
    OpenFile *file = file_of(StandardOutput);
    if (file == nullptr || file->kind != FileKind::Descriptor) {
        standard_output_changed({true, false, -1});
    } else {
        standard_output_changed(
            {false, (file->information & DeviceIsConsoleOutput) != 0, file->fd});
    }
}

// Every change of a handle comes here.
void set_handle(Handle handle, OpenFile *file) {
    Handles[handle] = file;
    if (handle == StandardOutput) {
        retarget_display_output();
    }
}

void release(OpenFile *file) {
    if (--file->users == 0) {
        if (file->kind == FileKind::Descriptor && file->buffered) {
            close(file->fd);
        }
        file->kind = FileKind::Unused;
    }
}

// A new open file and the lowest free handle for it; fd -1 is the null device.
bool add_file(int fd, bool buffered, Handle *handle) {
    OpenFile *file = find_unused_file();
    Handle h;
    if (file == nullptr || !find_free_handle(&h)) {
        return false;
    }
    bool null_device = fd < 0;
    *file = {};
    file->kind = null_device ? FileKind::NullDevice : FileKind::Descriptor;
    file->users = 1;
    file->buffered = buffered;
    file->fd = fd;
    file->information = null_device ? NullInformation : descriptor_information(fd);
    set_handle(h, file);
    *handle = h;
    return true;
}

bool add_descriptor(int fd, Handle *handle) {
    if (add_file(fd, true, handle)) {
        return true;
    }
    close(fd);
    return false;
}

// Paging the very file that standard output writes to would feed the file
// its own screens, growing it as fast as it is read, to the end of the disk.
bool is_standard_output(const struct stat &file) {
    struct stat output;
    return S_ISREG(file.st_mode) && fstat(STDOUT_FILENO, &output) == 0 &&
           file.st_dev == output.st_dev && file.st_ino == output.st_ino;
}

// Whether the text opened on fd is read: of a kind that is (else noted for
// the end), and not standard output's own file (else the run ends at once).
bool is_readable_text(int fd, bool from_standard_input) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        note_file_failure(errno);
        return false;
    }
    if (!note_kind(status.st_mode, from_standard_input)) {
        return false;
    }
    if (is_standard_output(status)) {
        end_by_refused_file("input file is output file");
    }
    return true;
}

bool is_fifo(const char *path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISFIFO(status.st_mode);
}

// A FIFO is opened as any reader opens it: the open waits for a writer (a
// signal that ends the program still ends it; Ctrl-C only interrupts the
// wait). Anything else is opened without waiting (a line without carrier).
// Both are then read with waiting as any other file. A failed open is noted
// for the end, and so is a directory, which opens but is not a file.
// The descriptor of a text just opened, or -1 when the open failed or the
// text is not read; either is noted for the end.
int accepted_text(int fd, bool from_standard_input) {
    if (fd < 0) {
        note_file_failure(errno);
        return -1;
    }
    if (!is_readable_text(fd, from_standard_input)) {
        close(fd);
        return -1;
    }
    return fd;
}

int open_for_reading(const char *path, int access) {
    int flags = access | O_NOCTTY | O_CLOEXEC | (is_fifo(path) ? 0 : O_NONBLOCK);
    int fd;
    do {
        fd = open(path, flags);
    } while (fd < 0 && errno == EINTR);
    fd = accepted_text(fd, false);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

// The text from standard input, as it was handed over: blocking or not.
int open_standard_input() {
    return accepted_text(open_standard_input_text(), true);
}

bool access_flags(uint8_t access, int *flags) {
    static const int Flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access >= sizeof Flags / sizeof Flags[0]) {
        return false;
    }
    *flags = Flags[access];
    return true;
}

// One read of the descriptor: the bytes read, 0 at the end or after an error.
// The error of a file opened by name is noted for the end.
size_t read_descriptor(OpenFile *file, char *buffer, size_t count) {
    while (!file->exhausted) {
        ssize_t got = read(file->fd, buffer, count);
        if (got >= 0) {
            return static_cast<size_t>(got);
        }
        if (errno == EAGAIN) {
            pollfd ready = {file->fd, POLLIN, 0};
            poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            if (file->buffered) {
                note_file_failure(errno);
            }
            file->exhausted = true;
        }
    }
    return 0;
}

size_t read_buffered(OpenFile *file, char *buffer, size_t count) {
    if (file->next == file->end) {
        file->next = buffer_of(file);
        file->end = file->next + read_descriptor(file, file->next, ReadBufferSize);
    }
    size_t left = static_cast<size_t>(file->end - file->next);
    size_t taken = count < left ? count : left;
    memcpy(buffer, file->next, taken);
    file->next += taken;
    return taken;
}

} // namespace

void start_handles() {
    ReadHandle = NoReadHandle;
    ReadNext = ReadEnd = nullptr;
    LastReadEndedLine = true;
    for (Handle handle = 0; handle < HandleCount; ++handle) {
        set_handle(handle, nullptr);
    }
    for (OpenFile &file : Files) {
        if (file.kind != FileKind::Unused) {
            file.users = 1;
            release(&file);
        }
    }
    Handle handle;
    for (int fd = StandardInput; fd <= StandardError; ++fd) {
        add_file(fd, false, &handle);
    }
}

bool create_file(const char *name, uint16_t, Handle *handle) {
    char path[PosixNameSize];
    if (!to_posix_name(name, path) || holds_wildcard(path)) {
        return false;
    }
    if (names_null_device(path)) {
        return add_file(-1, true, handle);
    }
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    return fd >= 0 && add_descriptor(fd, handle);
}

bool open_file(const char *name, uint8_t access, Handle *handle) {
    char path[PosixNameSize];
    int flags;
    NameReading reading = read_file_name(name, path);
    bool translated = reading == NameReading::Translated;
    if (reading == NameReading::Unfit || !access_flags(access, &flags)) {
        return false;
    }
    if (translated && holds_wildcard(path)) {
        note_pattern();
        return false;
    }
    bool opened;
    if (translated && names_null_device(path)) {
        opened = add_file(-1, true, handle);
    } else {
        int fd = names_standard_input(path) ? open_standard_input() : open_for_reading(path, flags);
        opened = fd >= 0 && add_descriptor(fd, handle);
    }
    if (opened) {
        note_file_opened();
    }
    return opened;
}

bool close_file(Handle handle) {
    put_read_position_back();
    OpenFile *file = file_of(handle);
    if (file == nullptr) {
        return false;
    }
    set_handle(handle, nullptr);
    release(file);
    return true;
}

namespace {

// Every read but a byte at the read position. It returns the read position
// as it leaves it, and read_file stores that: so it is known on every way
// back into a loop of reads, and is not loaded again from memory each time
// round.
__attribute__((noinline)) char *read_file_slowly(Handle handle, void *buffer, uint16_t count,
                                                 uint16_t *transferred, bool *done) {
    put_read_position_back();
    OpenFile *file = file_of(handle);
    *transferred = 0;
    *done = file != nullptr;
    LastReadEndedLine = true;
    if (file == nullptr || file->kind == FileKind::NullDevice || count == 0) {
        return ReadNext;
    }
    char *bytes = static_cast<char *>(buffer);
    size_t got =
        file->buffered ? read_buffered(file, bytes, count) : read_descriptor(file, bytes, count);
    *transferred = static_cast<uint16_t>(got);
    LastReadEndedLine = got == 0 || bytes[got - 1] == '\n';
    take_read_position(handle);
    return ReadNext;
}

} // namespace

// The line reader's call, one byte that is buffered already, is a copy. The
// read position is tested first, so that it is read on every way round such a
// loop and the compiler can take it from a register each time.
bool read_file(Handle handle, void *buffer, uint16_t count, uint16_t *transferred) {
    if (ReadNext < ReadEnd && handle == ReadHandle && count == 1) {
        *static_cast<char *>(buffer) = *ReadNext++;
        *transferred = 1;
        return true;
    }
    bool done;
    ReadNext = read_file_slowly(handle, buffer, count, transferred, &done);
    return done;
}

bool get_device_information(Handle handle, uint16_t *information) {
    OpenFile *file = file_of(handle);
    if (file == nullptr) {
        return false;
    }
    *information = file->information;
    return true;
}

bool duplicate_handle(Handle handle, Handle *copy) {
    OpenFile *file = file_of(handle);
    if (file == nullptr || !find_free_handle(copy)) {
        return false;
    }
    set_handle(*copy, file);
    ++file->users;
    return true;
}

bool force_duplicate_handle(Handle source, Handle target) {
    OpenFile *file = file_of(source);
    if (file == nullptr || target >= HandleCount) {
        return false;
    }
    put_read_position_back();
    ++file->users;
    OpenFile *previous = file_of(target);
    set_handle(target, file);
    if (previous != nullptr) {
        release(previous);
    }
    return true;
}
