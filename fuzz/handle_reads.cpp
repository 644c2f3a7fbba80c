// Reads of a handle over reads and polls that meet EAGAIN, EINTR, EIO and the
// end in any order (scripted_io.hpp): handle 0, which is read as it is, or,
// when bit 0 of the first byte is set, a file the layer opened, which it
// reads through its buffer. The rest of the first byte gives the size of the
// file (4 bytes each); the second the number of script steps that follow (up
// to 63); each byte after them is one read's count (255 for 65535). Whatever
// the script:
// - each read hands out the next bytes of the file, no more than asked, and
//   at the end, after reads of all that is left, every byte the system gave;
// - a read takes a bounded number of system reads and polls: two for each
//   step of the script it used (a poll and the read after it), and two more;
// - after a system read failed with EIO, there is none again: the file ends;
// - a read that met EAGAIN is not made again before a poll said the input is
//   ready, so the wait never spins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/scripted_io.hpp"
#include "platform/posix/services/console.hpp"
#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/outcome.hpp"

namespace {

enum : size_t { MostCallsBeyondSteps = 2 };

void require(bool property) {
    if (!property) {
        abort();
    }
}

std::string file_of_size(size_t size) {
    std::string file(size, 0);
    for (size_t i = 0; i < size; ++i) {
        file[i] = static_cast<char>(i * 131 % 251);
    }
    return file;
}

char Buffer[65535];

struct Reader {
    Handle handle;
    const std::string &file;
    size_t at = 0; // of the file, handed out so far

    // One read of count bytes; what it handed out.
    size_t read(uint16_t count) {
        size_t calls_before = scripted::run.calls, steps_before = scripted::run.steps_taken;
        scripted::limit_calls(MostCallsBeyondSteps);
        uint16_t transferred = 0xFFFF;
        read_file(handle, Buffer, count, &transferred);
        require(scripted::kept_to_limit(calls_before, steps_before, MostCallsBeyondSteps));
        require(transferred <= count);
        require(file.compare(at, transferred, Buffer, transferred) == 0);
        at += transferred;
        require(scripted::run.reads_after_failure == 0);
        return transferred;
    }
};

} // namespace

// What the handle table asks of the rest of the layer, with no display.
void standard_output_changed(const OutputTarget &) {}
void note_file_failure(int) {}
void end_by_refused_file(const char *) {
    abort(); // the file opened is /dev/null, never standard output's
}
void note_pattern() {}
bool note_kind(mode_t, bool) {
    return true;
}
void note_file_opened() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2 || size - 2 < data[1] % 64u) {
        return 0;
    }
    start_handles();
    Handle handle = StandardInput;
    if ((data[0] & 1) != 0 && !open_file("/dev/null", 0, &handle)) {
        abort();
    }
    std::string file = file_of_size((data[0] >> 1) * 4u);
    size_t step_count = data[1] % 64u;
    scripted::start(data + 2, step_count, file, false);
    Reader reader = {handle, file};
    for (size_t i = 2 + step_count; i < size; ++i) {
        reader.read(data[i] == 255 ? 65535 : data[i]);
    }
    for (size_t reads = 0; reader.read(65535) > 0; ++reads) {
        require(reads <= file.size());
    }
    scripted::stop();
    require(reader.at == scripted::run.delivered);
    return 0;
}
