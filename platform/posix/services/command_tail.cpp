// The command tail built from argv: each argument behind one blank, written
// so that the tail tokenizer gives it back. An argument is quoted when it is
// empty, starts with a quote or holds a separator, with the quote character
// that it does not hold. One that starts with one quote character and holds
// the other cannot be quoted: it goes unquoted behind ".\", which names the
// same file. One that starts with a blank goes quoted behind ".\" too, as
// the line reader skips the blanks that a name starts with. One that holds
// both quote characters and a separator, or that does not fit in the tail,
// goes in as an alias, which the name translation gives back as the
// argument (names.cpp); when even that does not fit, or there is no alias
// left, the tail ends.
#include <string.h>

#include "platform/posix/services/command_tail.hpp"
#include "platform/posix/services/names.hpp"

namespace {

// Text bytes before the CR: the CR of a full tail stands in the last place.
constexpr size_t TailTextLimit = sizeof(CommandTail::text) - 1;

const char TailSeparators[] = " ,;\t";

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

struct Spelling {
    bool possible;
    const char *prefix; // written before the argument
    char quote;         // written around both, or 0
};

Spelling spelling_of(const char *argument) {
    bool single = strchr(argument, '\'') != nullptr;
    bool double_quote = strchr(argument, '"') != nullptr;
    bool separator = strpbrk(argument, TailSeparators) != nullptr;
    if (single && double_quote && separator) {
        return {false, "", 0};
    }
    if (*argument == ' ') {
        return {true, ".\\", double_quote ? '\'' : '"'};
    }
    if (single && double_quote && is_quote(*argument)) {
        return {true, ".\\", 0};
    }
    if (*argument == 0 || is_quote(*argument) || separator) {
        return {true, "", double_quote ? '\'' : '"'};
    }
    return {true, "", 0};
}

void put(CommandTail *tail, size_t *length, const char *bytes, size_t size) {
    memcpy(tail->text + *length, bytes, size);
    *length += size;
}

// Writes the argument as it is, quoted or behind ".\"; false when it cannot
// be written so or does not fit.
bool put_spelled(CommandTail *tail, size_t *length, const char *argument) {
    Spelling spelling = spelling_of(argument);
    size_t prefix_length = strlen(spelling.prefix);
    size_t argument_length = strlen(argument);
    size_t quote_length = spelling.quote != 0 ? 1 : 0;
    if (!spelling.possible ||
        1 + 2 * quote_length + prefix_length + argument_length > TailTextLimit - *length) {
        return false;
    }
    put(tail, length, " ", 1);
    put(tail, length, &spelling.quote, quote_length);
    put(tail, length, spelling.prefix, prefix_length);
    put(tail, length, argument, argument_length);
    put(tail, length, &spelling.quote, quote_length);
    return true;
}

// An alias is taken only where the longest one fits.
bool put_alias(CommandTail *tail, size_t *length, const char *argument) {
    char alias[AliasSize];
    size_t alias_length =
        1 + AliasSize <= TailTextLimit - *length ? make_alias(argument, alias) : 0;
    if (alias_length == 0) {
        return false;
    }
    put(tail, length, " ", 1);
    put(tail, length, alias, alias_length);
    return true;
}

void start_tail(CommandTail *tail) {
    memset(tail, 0, sizeof *tail);
    forget_aliases();
}

void end_tail(CommandTail *tail, size_t length) {
    mark_aliases(tail->text, length);
    tail->text[length] = '\r';
    tail->length = static_cast<uint8_t>(length);
}

} // namespace

void build_command_tail(int count, const char *const *arguments, CommandTail *tail) {
    start_tail(tail);
    size_t length = 0;
    for (int i = 0; i < count; ++i) {
        if (!put_spelled(tail, &length, arguments[i]) && !put_alias(tail, &length, arguments[i])) {
            break;
        }
    }
    end_tail(tail, length);
}

void build_standard_input_tail(CommandTail *tail) {
    start_tail(tail);
    char alias[AliasSize];
    size_t length = 0;
    put(tail, &length, " ", 1);
    size_t alias_length = make_standard_input_alias(alias);
    put(tail, &length, alias, alias_length);
    end_tail(tail, length);
}
