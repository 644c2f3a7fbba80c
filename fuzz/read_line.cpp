// read_line over a file of the fuzzer's bytes on the fake platform. The
// first byte chooses blanks before the name (bit 0) and a read that fails
// after that many good ones (the rest, when bit 1 is set); the rest is the
// file. Whatever the file holds:
// - every row fits the buffer, at most 127 bytes and its NUL (the buffer is
//   exactly 128 bytes, so AddressSanitizer sees any write beyond it), and
//   holds no CR and no LF;
// - each call takes at least one byte of the file or finds its end, so the
//   end comes within one call per byte and one more;
// - once EofFlag is 1, reading never clears it again and every row is empty;
// - for a file without NUL bytes (a NUL hides the rest of its row), the rows
//   joined are the file without its CR and LF bytes, or the start of that
//   when a read failed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/runtime.hpp"
#include "tests/unit/fake_platform.hpp"

namespace {

void require(bool property) {
    if (!property) {
        abort();
    }
}

std::string without_line_ends(const std::string &file) {
    std::string text;
    for (char c : file) {
        if (c != '\r' && c != '\n') {
            text += c;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    close_line_file();
    fake::reset();
    std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
    fake::platform.entries.push_back({"F.TXT", file});
    bool read_fails = (data[0] & 2) != 0;
    if (read_fails) {
        fake::platform.failures.reads_before_failure = data[0] >> 2;
    }
    std::unique_ptr<char[]> buffer(new char[LineLimit + 1]);
    std::string joined;
    const char *name = (data[0] & 1) != 0 ? "  F.TXT" : "F.TXT";
    size_t calls = 0;
    bool ended = false;
    while (calls < file.size() + 4) {
        read_line(calls == 0 ? name : "", buffer.get());
        ++calls;
        size_t length = strnlen(buffer.get(), LineLimit + 1);
        require(length <= LineLimit);
        require(memchr(buffer.get(), '\r', length) == nullptr);
        require(memchr(buffer.get(), '\n', length) == nullptr);
        require(!ended || (EofFlag == 1 && length == 0));
        joined.append(buffer.get(), length);
        if (EofFlag == 1 && !ended) {
            ended = true;
            require(calls <= file.size() + 1);
        }
    }
    require(ended);
    if (file.find('\0') == std::string::npos) {
        std::string expected = without_line_ends(file);
        require(read_fails ? expected.compare(0, joined.size(), joined) == 0 : joined == expected);
    }
    return 0;
}
