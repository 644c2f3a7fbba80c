// The DOS console filter against what a console makes of its output.
//
// Properties, for any bytes written:
// - the console gets a subsequence of them: the filter drops, never adds;
// - a console that begins a sequence at every ESC and ends one at a final
//   byte (40h to 7Eh) carries out no key reassignment ("p") and no device
//   status report ("n"), whether it reads quoted strings inside sequences
//   or not, and is never left inside a sequence at the end.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "tests/dos/dos_filter_capture.hpp"

namespace {

// A console with its own reading of the bytes, kept apart from the filter's.
struct ReferenceConsole {
    bool reads_strings;
    enum { Text, AfterEsc, Sequence } state = Text;
    uint8_t quote = 0;

    // The final byte of the sequence that the byte ends, or 0.
    uint8_t take(uint8_t byte) {
        if (byte == 0x1B) {
            state = AfterEsc;
            quote = 0;
            return 0;
        }
        if (state == AfterEsc) {
            state = byte == '[' ? Sequence : Text;
            return 0;
        }
        if (state != Sequence) {
            return 0;
        }
        if (quote != 0) {
            quote = byte == quote ? 0 : quote;
        } else if (reads_strings && (byte == '"' || byte == '\'')) {
            quote = byte;
        } else if (byte >= 0x40 && byte <= 0x7E) {
            state = Text;
            return byte;
        }
        return 0;
    }
};

bool is_subsequence(const std::string &part, const uint8_t *data, size_t size) {
    size_t at = 0;
    for (size_t i = 0; i < size && at < part.size(); ++i) {
        if (static_cast<uint8_t>(part[at]) == data[i]) {
            ++at;
        }
    }
    return at == part.size();
}

void check_console(const std::string &received, bool reads_strings) {
    ReferenceConsole console{reads_strings};
    for (char byte : received) {
        uint8_t final = console.take(static_cast<uint8_t>(byte));
        if (final == 'p' || final == 'n') {
            abort(); // a reassignment or a status report reached the console
        }
    }
    if (console.state != ReferenceConsole::Text) {
        abort(); // an unfinished sequence would take in what comes next
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string received =
        through_dos_filter(std::string(reinterpret_cast<const char *>(data), size));
    if (!is_subsequence(received, data, size)) {
        abort();
    }
    check_console(received, true);
    check_console(received, false);
    return 0;
}
