// The pager's tokenizer over any command tail a parent program could pass:
// the first byte is the length byte, the rest the tail area. Whatever the
// tail:
// - nothing is written outside the tail area;
// - every entry is one shared empty text outside the tail, or lies inside
//   the tail area with the NUL that ends it; the ones inside come first, in
//   the order of the tail, without overlapping;
// - a token is the tail's own bytes, unchanged, and one that does not follow
//   a quote holds no separator.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pager/pager.hpp"
#include "platform/platform.hpp"

namespace {

enum : uint8_t { GuardByte = 0xA5 };

struct TailArea {
    CommandTail tail;
    uint8_t guard[64];
} Area;

void require(bool property) {
    if (!property) {
        abort();
    }
}

bool is_separator_byte(char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\t';
}

} // namespace

CommandTail *command_tail() {
    return &Area.tail;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    memset(&Area, GuardByte, sizeof Area);
    Area.tail.length = data[0];
    memcpy(Area.tail.text, data + 1,
           size - 1 < sizeof Area.tail.text ? size - 1 : sizeof Area.tail.text);
    CommandTail original = Area.tail;
    tokenize_command_tail();

    for (uint8_t byte : Area.guard) {
        require(byte == GuardByte);
    }
    const char *text = Area.tail.text;
    const char *area_end = text + sizeof Area.tail.text;
    const char *shared_empty = nullptr;
    const char *after_last = text;
    for (const char *entry : ArgumentTable) {
        if (entry < text || entry >= area_end) {
            require(*entry == 0 && (shared_empty == nullptr || entry == shared_empty));
            shared_empty = entry;
            continue;
        }
        require(shared_empty == nullptr && entry >= after_last);
        const char *end = static_cast<const char *>(memchr(entry, 0, area_end - entry));
        require(end != nullptr);
        size_t offset = entry - text;
        size_t length = end - entry;
        require(memcmp(entry, original.text + offset, length) == 0);
        bool after_quote =
            offset > 0 && (original.text[offset - 1] == '"' || original.text[offset - 1] == '\'');
        for (size_t i = 0; i < length && !after_quote; ++i) {
            require(!is_separator_byte(entry[i]));
        }
        after_last = end + 1;
    }
    return 0;
}
