// The wildcard matcher against a slow reference of the same DOS rules. The
// fuzzer's bytes are a pattern, a NUL and a name. The reference pads, as DOS
// does for its 8.3 names in directory form: each part (the name, and the
// extension after the last dot) is widened to the longer of the pattern's
// and the name's with a padding that no name holds, "*" turns into "?" up to
// the end of its part, and then every place must agree: "?" takes anything,
// padding included, any other character must equal the name's, letters a to
// z folded to A to Z. The two must answer alike, and every input, however
// many stars, must be answered within the per-input time bound of fuzz/run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/posix/services/wildcard.hpp"

namespace {

const char Padding = '\0';

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool reference_part(std::string pattern, std::string name) {
    size_t width = std::max(pattern.size(), name.size());
    size_t star = pattern.find('*');
    if (star != std::string::npos) {
        pattern = pattern.substr(0, star) + std::string(width - star, '?');
    }
    pattern.resize(width, Padding);
    name.resize(width, Padding);
    for (size_t i = 0; i < width; ++i) {
        if (pattern[i] != '?' && upper(pattern[i]) != upper(name[i])) {
            return false;
        }
    }
    return true;
}

bool reference_match(const std::string &pattern, const std::string &name) {
    size_t pattern_dot = std::min(pattern.rfind('.'), pattern.size());
    size_t name_dot = std::min(name.rfind('.'), name.size());
    return reference_part(pattern.substr(0, pattern_dot), name.substr(0, name_dot)) &&
           reference_part(pattern.substr(std::min(pattern_dot + 1, pattern.size())),
                          name.substr(std::min(name_dot + 1, name.size())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t separator = std::min(input.find('\0'), input.size());
    std::string pattern = input.substr(0, separator);
    std::string name = input.substr(std::min(separator + 1, input.size()));
    name = name.substr(0, name.find('\0'));
    if (matches_dos_pattern(pattern.c_str(), name.c_str()) != reference_match(pattern, name)) {
        abort();
    }
    return 0;
}
