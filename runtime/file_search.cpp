// find_first_file / find_next_file: whether a file spec stands for at least
// one ordinary file, and the path of each match. A spec that names a
// directory stands for the ordinary files in it.
#include "runtime/runtime.hpp"

namespace {

// Room for a spec of a whole FileNameBuffer, the "\" of the directory retry
// and a matched name of 12 characters and its NUL.
enum : uint16_t { PathBufferSize = 144, SpecLimit = PathBufferSize - 1 - 13 };

bool ends_name_prefix(char c) {
    return c == ':' || c == '\\';
}

bool holds_wildcard(const char *text) {
    for (; *text != 0; ++text) {
        if (*text == '?' || *text == '*') {
            return true;
        }
    }
    return false;
}

uint16_t text_length(const char *text) {
    uint16_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

// Copies the spec into PathBuffer and sets NamePart after its last ":" or "\";
// returns the position of the copied NUL.
char *copy_spec(const char *spec) {
    char *p = PathBuffer;
    NamePart = PathBuffer;
    while ((*p = *spec++) != 0) {
        if (ends_name_prefix(*p++)) {
            NamePart = p;
        }
    }
    return p;
}

bool take_match() {
    copy_text(SearchDta.name, NamePart);
    return true;
}

} // namespace

char PathBuffer[PathBufferSize];
char *NamePart = PathBuffer;
DiskTransferArea SearchDta;

bool find_first_file(const char *spec) {
    set_transfer_area(&SearchDta);
    uint16_t length = text_length(spec);
    if (length == 0 || (length == 1 && spec[0] == ' ') || length > SpecLimit) {
        return false;
    }
    char *end = copy_spec(spec);
    if (end[-1] == '\\') {
        copy_text("*.*", end);
    }
    if (find_first_match(PathBuffer, AttributeOrdinary)) {
        return take_match();
    }
    if (holds_wildcard(NamePart)) {
        return false;
    }
    end = copy_text("\\", end) - 1;
    NamePart = end;
    copy_text("*.*", end);
    return find_first_match(PathBuffer, AttributeOrdinary) && take_match();
}

bool find_next_file() {
    set_transfer_area(&SearchDta);
    return find_next_match() && take_match();
}
