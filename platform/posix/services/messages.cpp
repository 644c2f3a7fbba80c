// Messages on standard error: "leaf: ", a subject, ": ", the reason and a
// line end, in one write. The subject may be a name as the user gave it,
// which can hold any byte: only printable ASCII and UTF-8 characters that
// a terminal shows pass, and every other byte shows as "?", so that no name
// can reach the terminal as a control or a sequence.
#include <string.h>
#include <sys/uio.h>

#include "platform/platform.hpp"
#include "platform/posix/console/char_width.hpp"
#include "platform/posix/console/utf8.hpp"
#include "platform/posix/services/messages.hpp"
#include "platform/posix/services/names.hpp"

namespace {

// The length of the UTF-8 character at text when a terminal shows it, else 0.
size_t shown_character_length(const unsigned char *text) {
    Utf8Reader reader = {};
    uint32_t character;
    for (size_t i = 0;; ++i) {
        switch (read_utf8(reader, text[i], &character)) {
        case Utf8Step::Pending:
            break;
        case Utf8Step::Complete:
            return char_width(character) >= 0 ? i + 1 : 0;
        case Utf8Step::Broken:
            return 0;
        }
    }
}

// The subject as it is shown, cut to size bytes.
size_t put_shown(const char *subject, char *out, size_t size) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(subject);
    size_t at = 0;
    while (*p != 0 && at + Utf8MaxBytes <= size) {
        size_t length = *p >= 0x80 ? shown_character_length(p) : *p >= 0x20 && *p < 0x7F;
        for (size_t i = 0; i < length; ++i) {
            out[at++] = static_cast<char>(*p++);
        }
        if (length == 0) {
            out[at++] = '?';
            ++p;
        }
    }
    return at;
}

iovec part(const char *text, size_t length) {
    return {const_cast<char *>(text), length};
}

} // namespace

void tell(const char *subject, const char *reason) {
    char shown[PosixNameSize];
    bool reasoned = reason != nullptr;
    iovec parts[] = {
        part("leaf: ", 6),
        part(shown, put_shown(subject, shown, sizeof shown)),
        part(": ", reasoned ? 2 : 0),
        part(reason, reasoned ? strlen(reason) : 0),
        part("\n", 1),
    };
    if (writev(StandardError, parts, sizeof parts / sizeof parts[0]) < 0) {
        // Standard error cannot be written either: the return code still tells.
    }
}
