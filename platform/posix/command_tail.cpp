// The command tail built from argv: each argument behind one blank, quoted
// where the tail tokenizer would otherwise split or unquote it.
#include <string.h>

#include "platform/posix/layer.hpp"

namespace {

// Text bytes before the CR: the CR of a full tail stands in the last place.
constexpr size_t TailTextLimit = sizeof(CommandTail::text) - 1;

CommandTail Tail;

bool is_tail_separator(char c) {
    return c == ' ' || c == ',' || c == ';' || c == '\t';
}

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// The quote an argument needs, or 0. An empty argument is quoted too, so
// that it keeps its place. One that holds both quotes and a separator cannot
// come through whole; it gets single quotes and is split at its first one.
char quote_for(const char *argument) {
    bool needs_quote = *argument == 0 || is_quote(*argument);
    for (const char *p = argument; *p != 0; ++p) {
        needs_quote = needs_quote || is_tail_separator(*p);
    }
    if (!needs_quote) {
        return 0;
    }
    return strchr(argument, '"') != nullptr ? '\'' : '"';
}

} // namespace

CommandTail *command_tail() {
    return &Tail;
}

void build_command_tail(int count, const char *const *arguments, CommandTail *tail) {
    memset(tail, 0, sizeof *tail);
    size_t length = 0;
    for (int i = 0; i < count; ++i) {
        const char *argument = arguments[i];
        char quote = quote_for(argument);
        size_t argument_length = strlen(argument);
        size_t needed = 1 + argument_length + (quote != 0 ? 2 : 0);
        if (needed > TailTextLimit - length) {
            break;
        }
        tail->text[length++] = ' ';
        if (quote != 0) {
            tail->text[length++] = quote;
        }
        memcpy(tail->text + length, argument, argument_length);
        length += argument_length;
        if (quote != 0) {
            tail->text[length++] = quote;
        }
    }
    tail->text[length] = '\r';
    tail->length = static_cast<uint8_t>(length);
}
