#include "platform/posix/layer.hpp"

#include <gtest/gtest.h>

#include "pager/pager.hpp"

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
    // One that starts with a quote and holds the other cannot be quoted: it
    // goes behind ".\\", which names the same file.
    {{"'q\"r"}, " .\\'q\"r"},
    // One that holds both quotes and a separator cannot be written at all; it
    // ends the tail as one that does not fit.
    {{"a", "b c'd\"e", "f"}, " a"},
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

// Argument lists and what the pager's tokenizer makes of the tail built for
// them.
struct RoundTripCase {
    std::vector<std::string> arguments;
    std::vector<std::string> tokens;
};

const RoundTripCase RoundTripCases[] = {
    {{"a", "", "b"}, {"a", "", "b"}},
    {{"a b", "a,b", "a;b", "a\tb", " lead", "trail "},
     {"a b", "a,b", "a;b", "a\tb", " lead", "trail "}},
    {{"'q", "\"q", "a'b", "a\"b", "x'y\"z", "''", "\"\""},
     {"'q", "\"q", "a'b", "a\"b", "x'y\"z", "''", "\"\""}},
    {{"'a b", "\"a b", "a b'", "a b\""}, {"'a b", "\"a b", "a b'", "a b\""}},
    {{"'q\"r", "\"q'r", "x"}, {".\\'q\"r", ".\\\"q'r", "x"}},
    {{"x", "'a b\"c", "y"}, {"x"}},
    {{"\r", "a\rb"}, {"\r", "a\rb"}},
};

TEST(CommandTailTest, TheTokenizerGivesTheArgumentsBack) {
    for (const RoundTripCase &c : RoundTripCases) {
        tail_of(c.arguments, command_tail());
        tokenize_command_tail();
        for (size_t i = 0; i < ArgumentCount; ++i) {
            std::string expected = i < c.tokens.size() ? c.tokens[i] : "";
            EXPECT_EQ(ArgumentTable[i], expected) << "argument " << i + 1;
        }
    }
}

} // namespace
