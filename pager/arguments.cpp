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

const char *ArgumentTable[ArgumentCount];

bool is_separator(char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\t';
}

// Every entry starts at the shared empty text; tokens past the last entry are
// left in the tail untouched. (Filling the table here rather than at load
// keeps twenty pointers out of the program file.)
void tokenize_command_tail() {
    for (const char *&entry : ArgumentTable) {
        entry = EmptyText;
    }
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
