// The command tail built from argv and the pager's tokenizer, end to end.
// The fuzzer's bytes, split at NUL (which no argument can hold), are the
// arguments. Whatever they are:
// - the tail holds at most 126 bytes, then its CR;
// - the tokenizer gives back the arguments from the first on, each as it
//   was, except that one which starts with one quote character and holds the
//   other comes back behind ".\", the same file name; the entries after the
//   last one given back are empty;
// - the list is cut only where it must be: after the twentieth argument, at
//   an argument that holds both quote characters and a separator (it cannot
//   be written in a tail), or where the tail is full. An argument takes at
//   least one byte more than its own (the blank before it) and at most three
//   (two quotes, or ".\"): arguments that fit even at three more all come
//   through, and none comes through beyond 126 bytes at one more.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pager/pager.hpp"
#include "platform/posix/layer.hpp"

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

bool can_be_written(const std::string &argument) {
    return !(holds_both_quotes(argument) && holds(argument, " ,;\t"));
}

std::string as_given_back(const std::string &argument) {
    bool behind_dot = !argument.empty() && is_quote(argument[0]) && holds_both_quotes(argument);
    return behind_dot ? ".\\" + argument : argument;
}

} // namespace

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

    size_t given_back = 0;
    while (given_back < arguments.size() && given_back < ArgumentCount &&
           ArgumentTable[given_back] == as_given_back(arguments[given_back])) {
        ++given_back;
    }
    for (size_t i = given_back; i < ArgumentCount; ++i) {
        require(ArgumentTable[i][0] == 0);
    }
    size_t at_most = 0, at_least = 0;
    for (size_t i = 0; i < arguments.size() && i < ArgumentCount; ++i) {
        if (!can_be_written(arguments[i])) {
            break;
        }
        at_most += arguments[i].size() + 3;
        at_least += arguments[i].size() + 1;
        require(at_most > 126 || i < given_back);
        require(at_least <= 126 || i >= given_back || arguments[i].empty());
    }
    return 0;
}
