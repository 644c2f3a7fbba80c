// The argument table: the command tail split in place into at most
// ArgumentCount texts.
#include "pager/pager.hpp"
#include "platform/platform.hpp"

namespace {

// Every entry that receives no token reads as this empty text.
const char EmptyText[] = "";

// The last place of the tail area, where a full tail's CR stands.
constexpr uint8_t TailTextLimit = sizeof(CommandTail::text) - 1;

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

} // namespace

const char *ArgumentTable[ArgumentCount] = {
    EmptyText, EmptyText, EmptyText, EmptyText, EmptyText, EmptyText, EmptyText,
    EmptyText, EmptyText, EmptyText, EmptyText, EmptyText, EmptyText, EmptyText,
    EmptyText, EmptyText, EmptyText, EmptyText, EmptyText, EmptyText,
};

bool is_separator(char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\t';
}

// Tokens past the last entry are left in the tail untouched.
void tokenize_command_tail() {
    CommandTail *tail = command_tail();
    uint8_t length = tail->length < TailTextLimit ? tail->length : TailTextLimit;
    tail->text[length] = 0;
    char *p = tail->text;
    for (uint8_t entry = 0; entry < ArgumentCount; ++entry) {
        while (is_separator(*p)) {
            ++p;
        }
        if (*p == 0) {
            return;
        }
        if (is_quote(*p)) {
            char quote = *p++;
            ArgumentTable[entry] = p;
            while (*p != quote) {
                if (*p++ == 0) {
                    return;
                }
            }
        } else {
            ArgumentTable[entry] = p;
            while (!is_separator(*p)) {
                if (*p++ == 0) {
                    return;
                }
            }
        }
        *p++ = 0;
    }
}
