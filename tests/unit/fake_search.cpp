// The fake's file search: DOS wildcard matching of the name part over the
// entries of one directory, the matched name written to the current DTA.
#include <cstring>

#include "tests/unit/fake_shared.hpp"

namespace fake {

namespace {

std::vector<std::string> SearchMatches;
size_t NextMatch = 0;

size_t name_start(const std::string &path) {
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == ':') {
            start = i + 1;
        }
    }
    return start;
}

// The 11 characters of an upper-case name in directory form; "*" fills the
// rest of its field with "?".
std::string directory_form(const std::string &name) {
    std::string form(11, ' ');
    size_t dot = name.find('.');
    auto fill = [&](const std::string &part, size_t at, size_t width) {
        for (size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                form.replace(at + i, width - i, width - i, '?');
                return;
            }
            form[at + i] = part[i];
        }
    };
    fill(name.substr(0, dot), 0, 8);
    if (dot != std::string::npos) {
        fill(name.substr(dot + 1), 8, 3);
    }
    return form;
}

bool wildcard_matches(const std::string &pattern, const std::string &name) {
    if (pattern.empty()) {
        return false;
    }
    std::string p = directory_form(pattern), n = directory_form(name);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '?' && p[i] != n[i]) {
            return false;
        }
    }
    return true;
}

bool take_next_match() {
    if (NextMatch >= SearchMatches.size()) {
        return false;
    }
    if (platform.transfer_area == nullptr) {
        record("no transfer area");
        return false;
    }
    std::string name = SearchMatches[NextMatch++].substr(0, 12);
    std::strcpy(platform.transfer_area->name, name.c_str());
    return true;
}

} // namespace

void reset_search() {
    SearchMatches.clear();
    NextMatch = 0;
}

} // namespace fake

using namespace fake;

void set_transfer_area(DiskTransferArea *area) {
    record("1Ah");
    platform.transfer_area = area;
}

bool find_first_match(const char *pattern, uint16_t attribute) {
    record("4Eh " + std::string(pattern));
    std::string wanted = normal_path(pattern);
    size_t start = name_start(wanted);
    std::string directory = wanted.substr(0, start), name = wanted.substr(start);
    reset_search();
    for (const Entry &entry : platform.entries) {
        std::string path = normal_path(entry.path);
        size_t entry_start = name_start(path);
        bool excluded = entry.directory || (entry.hidden && attribute == AttributeOrdinary);
        if (!excluded && path.substr(0, entry_start) == directory &&
            wildcard_matches(name, path.substr(entry_start))) {
            SearchMatches.push_back(path.substr(entry_start));
        }
    }
    return take_next_match();
}

bool find_next_match() {
    record("4Fh");
    return take_next_match();
}
