// The command tail built from argv and the pager's tokenizer, end to end.
// The fuzzer's bytes, split at NUL (which no argument can hold), are the
// arguments. Whatever they are:
// - the tail holds at most 126 bytes, then its CR;
// - through the name translation, the tokens give back the arguments from
//   the first on, each as it was (with "\" as "/"), except that one which
//   starts with a blank, or with one quote character and holds the other,
//   may come back behind ".\", the same file name; the entries after the
//   last one given back are empty;
// - the list is cut only where it must be: after the twentieth argument, or
//   where the tail has no room left for an alias (four bytes with its blank).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pager/pager.hpp"
#include "platform/posix/services/command_tail.hpp"
#include "platform/posix/services/names.hpp"

namespace {

void require(bool property) {
    if (!property) {
        abort();
    }
}

bool holds(const std::string &text, const char *bytes) {
    return text.find_first_of(bytes) != std::string::npos;
}

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

bool holds_both_quotes(const std::string &argument) {
    return holds(argument, "'") && holds(argument, "\"");
}

std::string with_slashes(std::string name) {
    for (char &c : name) {
        c = c == '\\' ? '/' : c;
    }
    return name;
}

// The name the layer makes of a token, or "" when it does not fit.
std::string posix_name(const char *token) {
    static char name[PosixNameSize];
    return to_posix_name(token, name) ? name : "";
}

bool given_back(const char *token, const std::string &argument) {
    std::string name = posix_name(token);
    if (argument.size() >= PosixNameSize) {
        return name.empty();
    }
    bool behind_dot = !argument.empty() && (argument[0] == ' ' ||
                                            (is_quote(argument[0]) && holds_both_quotes(argument)));
    return name == with_slashes(argument) || (behind_dot && name == "./" + with_slashes(argument));
}

} // namespace

// The program segment prefix's tail, which the layer keeps with its memory.
CommandTail *command_tail() {
    static CommandTail tail;
    return &tail;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> arguments;
    std::string all(reinterpret_cast<const char *>(data), size);
    for (size_t start = 0; start <= all.size() && size > 0;) {
        size_t end = all.find('\0', start);
        end = end == std::string::npos ? all.size() : end;
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char *> pointers;
    for (const std::string &argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    CommandTail *tail = command_tail();
    build_command_tail(static_cast<int>(pointers.size()), pointers.data(), tail);
    require(tail->length <= sizeof tail->text - 1 && tail->text[tail->length] == '\r');
    tokenize_command_tail();

    size_t back = 0;
    while (back < arguments.size() && back < ArgumentCount &&
           given_back(ArgumentTable[back], arguments[back])) {
        ++back;
    }
    for (size_t i = back; i < ArgumentCount; ++i) {
        require(ArgumentTable[i][0] == 0);
    }
    size_t wanted = arguments.size() < ArgumentCount ? arguments.size() : ArgumentCount;
    require(back == wanted || tail->length > 126 - 4);
    return 0;
}
