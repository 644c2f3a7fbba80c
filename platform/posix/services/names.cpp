// Names as the layer receives them: "\" separates like "/", "nul" names the
// null device, an alias stands for an argument that the command tail could
// not hold, and one stands for standard input when it is the text. The search
// and the open of a file spec read a name so only where no file has exactly
// that name.
//
// An alias is a mark, the letter of its entry and, when the file search
// takes the argument as a pattern, "*": the search then takes the alias as a
// pattern too, and so makes the directory retry for the one exactly when it
// makes it for the other. The mark is a byte that nothing else in the tail
// holds, so that no name the program builds from another argument starts
// with it.
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include "platform/posix/services/names.hpp"

namespace {

// Where the mark of an alias stands until the tail is complete: no argument
// holds a NUL.
constexpr char MarkToCome = 0;

struct Alias {
    const char *name;
    char text[AliasSize];
    size_t length;
};

Alias Aliases[AliasCount];
size_t AliasesMade = 0;

const char StandardInputName[] = "-";
bool StandardInputAliased = false;

// The file search takes as the name a spec's text after its last ":" or "\".
bool name_part_holds_wildcard(const char *spec) {
    const char *name = spec;
    for (const char *p = spec; *p != 0; ++p) {
        if (*p == ':' || *p == '\\') {
            name = p + 1;
        }
    }
    return holds_wildcard(name);
}

// A control byte, or one from 80h up: none is a separator, a quote, a
// wildcard or a character that the search splits a name at. There are 158 of
// them, more than the 126 bytes that a tail holds.
bool can_be_mark(unsigned char byte) {
    return (byte > 0 && byte < 0x20 && byte != '\t') || byte >= 0x80;
}

char mark_absent_from(const char *text, size_t length) {
    bool held[256] = {};
    for (size_t i = 0; i < length; ++i) {
        held[static_cast<unsigned char>(text[i])] = true;
    }
    for (unsigned byte = 1; byte < 256; ++byte) {
        if (can_be_mark(static_cast<unsigned char>(byte)) && !held[byte]) {
            return static_cast<char>(byte);
        }
    }
    return MarkToCome; // not reached: the tail is too short to hold them all
}

// The name that an alias at the start of name stands for, and in rest what
// follows the alias (what the search appended); null when name is no alias.
const char *aliased_name(const char *name, const char **rest) {
    if (*name == MarkToCome) {
        return nullptr;
    }
    for (size_t i = 0; i < AliasesMade; ++i) {
        const Alias &alias = Aliases[i];
        if (strncmp(name, alias.text, alias.length) == 0) {
            *rest = name + alias.length;
            return alias.name;
        }
    }
    return nullptr;
}

// Copies text to out + at, with "\" as "/" when translated; false when it
// does not fit.
bool put_text(const char *text, bool translated, char *out, size_t *at) {
    char backslash = translated ? '/' : '\\';
    for (; *text != 0; ++text) {
        if (*at + 1 >= PosixNameSize) {
            return false;
        }
        out[(*at)++] = *text == '\\' ? backslash : *text;
    }
    out[*at] = 0;
    return true;
}

bool put_name(const char *name, bool translated, char *out) {
    const char *rest = name;
    const char *aliased = AliasesMade > 0 ? aliased_name(name, &rest) : nullptr;
    size_t at = 0;
    *out = 0;
    return (aliased == nullptr || put_text(aliased, translated, out, &at)) &&
           put_text(rest, translated, out, &at);
}

} // namespace

void forget_aliases() {
    AliasesMade = 0;
    StandardInputAliased = false;
}

size_t make_alias(const char *name, char *alias) {
    if (AliasesMade == AliasCount) {
        return 0;
    }
    Alias &entry = Aliases[AliasesMade];
    entry.name = name;
    char *p = entry.text;
    *p++ = MarkToCome;
    *p++ = static_cast<char>('A' + AliasesMade);
    if (name_part_holds_wildcard(name)) {
        *p++ = '*';
    }
    entry.length = static_cast<size_t>(p - entry.text);
    ++AliasesMade;
    memcpy(alias, entry.text, entry.length);
    return entry.length;
}

void mark_aliases(char *text, size_t length) {
    if (AliasesMade == 0) {
        return;
    }
    char mark = mark_absent_from(text, length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == MarkToCome) {
            text[i] = mark;
        }
    }
    for (size_t i = 0; i < AliasesMade; ++i) {
        Aliases[i].text[0] = mark;
    }
}

size_t make_standard_input_alias(char *alias) {
    size_t length = make_alias(StandardInputName, alias);
    StandardInputAliased = length != 0;
    return length;
}

bool names_standard_input(const char *posix_name) {
    return StandardInputAliased && strcmp(posix_name, StandardInputName) == 0;
}

bool to_posix_name(const char *name, char *out) {
    return put_name(name, true, out);
}

// A link counts as there even when what it names is not: it is still that
// file, one that does not open. A folder that exists as given keeps its name
// too when a name in it follows the last "\": the directory retry's "\*.*".
NameReading read_file_name(const char *name, char *out) {
    struct stat status;
    if (put_name(name, false, out)) {
        if (lstat(out, &status) == 0) {
            return NameReading::AsGiven;
        }
        if (char *last = strrchr(out, '\\')) {
            *last = 0;
            bool folder = stat(out, &status) == 0 && S_ISDIR(status.st_mode);
            *last = '/';
            if (folder) {
                return NameReading::Translated;
            }
        }
    }
    return to_posix_name(name, out) ? NameReading::Translated : NameReading::Unfit;
}

bool holds_wildcard(const char *name) {
    return strpbrk(name, "*?") != nullptr;
}

bool names_null_device(const char *posix_name) {
    const char *slash = strrchr(posix_name, '/');
    const char *last = slash != nullptr ? slash + 1 : posix_name;
    return strcasecmp(last, "nul") == 0;
}
