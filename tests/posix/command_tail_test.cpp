#include "platform/posix/layer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string Long124(124, 'x');
const std::string Long125(125, 'x');
const std::string Long126(126, 'x');

// Arguments and the tail text they give (without the CR).
struct TailCase {
    std::vector<std::string> arguments;
    std::string text;
};

const TailCase TailCases[] = {
    {{}, ""},
    {{"a"}, " a"},
    {{"one", "two"}, " one two"},
    {{"x y"}, " \"x y\""},
    {{"a,b", "c;d", "e\tf"}, " \"a,b\" \"c;d\" \"e\tf\""},
    {{"x\"y z"}, " 'x\"y z'"},
    {{"\"q"}, " '\"q'"},
    {{"'q"}, " \"'q\""},
    {{"a\"b"}, " a\"b"},
    {{"a'b"}, " a'b"},
    {{"", "b"}, " \"\" b"},
    // The tail holds 126 bytes; an argument that does not fit ends it.
    {{Long125}, " " + Long125},
    {{Long126}, ""},
    {{"a", Long124}, " a"},
    {{Long126, "b"}, ""},
    {{"a", "b c", Long124}, " a \"b c\""},
};

std::string tail_of(const std::vector<std::string> &arguments, CommandTail *tail) {
    std::vector<const char *> pointers;
    for (const std::string &argument : arguments) {
        pointers.push_back(argument.c_str());
    }
    build_command_tail(static_cast<int>(pointers.size()), pointers.data(), tail);
    return std::string(tail->text, tail->length);
}

TEST(CommandTailTest, JoinsAndQuotesArguments) {
    for (const TailCase &c : TailCases) {
        CommandTail tail;
        memset(&tail, 0x55, sizeof tail);
        std::string text = tail_of(c.arguments, &tail);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(tail.text[tail.length], '\r') << c.text;
    }
}

TEST(CommandTailTest, AFullTailEndsWithItsCrInTheLastPlace) {
    CommandTail tail;
    tail_of({Long125}, &tail);
    EXPECT_EQ(tail.length, 126);
    EXPECT_EQ(tail.text[126], '\r');
}

} // namespace
