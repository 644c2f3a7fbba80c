#include "platform/posix/services/command_tail.hpp"
#include "platform/posix/services/names.hpp"

#include <gtest/gtest.h>

#include "pager/pager.hpp"

#include <string>
#include <vector>

namespace {

const std::string Long124(124, 'x');
const std::string Long125(125, 'x');
const std::string Long126(126, 'x');
// Arguments that are written quoted, as they hold a blank.
const std::string Quoted123 = "a " + std::string(121, 'x');
const std::string Quoted124 = "a " + std::string(122, 'x');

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
    // The tail holds 126 bytes; an argument that does not fit goes in as an
    // alias: a mark (the first control byte that the tail does not hold),
    // the letter of the alias and, for a pattern, "*".
    {{Long125}, " " + Long125},
    {{Long126}, " \001A"},
    {{"a", Long124}, " a \001A"},
    {{Long126, "b"}, " \001A b"},
    {{"a", "b c", Long124}, " a \"b c\" \001A"},
    {{Long126, "\001\002", Long126 + "*"}, " \003A \001\002 \003B*"},
    // Both quotes count: one that would fit only without its closing quote
    // does not fit, and goes in as an alias.
    {{Quoted123}, " \"" + Quoted123 + "\""},
    {{Quoted124}, " \001A"},
    {{"b", Quoted124}, " b \001A"},
    // One that starts with a quote and holds the other cannot be quoted: it
    // goes behind ".\\", which names the same file.
    {{"'q\"r"}, " .\\'q\"r"},
    // One that starts with a blank goes behind it too, quoted: the line
    // reader skips the blanks a name starts with.
    {{" lead"}, " \".\\ lead\""},
    {{" \"lead"}, " '.\\ \"lead'"},
    // One that holds both quotes and a separator cannot be written at all; it
    // goes in as an alias too.
    {{"a", "b c'd\"e", "f"}, " a \001A f"},
    // Where not even an alias fits, the tail ends.
    {{Long124, "b c'd\"e"}, " " + Long124},
};

// An alias keeps a pointer to its argument, as to one of argv: arguments
// must outlive the use of the tail.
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
     {"a b", "a,b", "a;b", "a\tb", ".\\ lead", "trail "}},
    {{"'q", "\"q", "a'b", "a\"b", "x'y\"z", "''", "\"\""},
     {"'q", "\"q", "a'b", "a\"b", "x'y\"z", "''", "\"\""}},
    {{"'a b", "\"a b", "a b'", "a b\""}, {"'a b", "\"a b", "a b'", "a b\""}},
    {{"'q\"r", "\"q'r", "x"}, {".\\'q\"r", ".\\\"q'r", "x"}},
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

std::string posix_name(const char *name) {
    char translated[PosixNameSize];
    return to_posix_name(name, translated) ? translated : "(does not fit)";
}

std::string with_slashes(std::string name) {
    for (char &c : name) {
        c = c == '\\' ? '/' : c;
    }
    return name;
}

std::string bytes_from(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Arguments that the tail cannot hold, beside others that it holds: through
// the name translation, every token gives its argument back.
const std::vector<std::string> AliasCases[] = {
    {"x", "'a b\"c", "y"},
    {Long126},
    {"a", Long124, "b"},
    {std::string(4000, 'p'), std::string(PATH_MAX - 1, 'q')},
    {"dir\\" + Long126, Long126 + "\\x*.txt", "d*\\" + Long126},
    {"'both\" quotes'", "and a separator\"'"},
    // An argument that is what the alias would be with another mark.
    {"\001A", Long126, "\002B*"},
    // The arguments that the tail holds as they are hold 117 of the 158 bytes
    // that can be a mark: the mark is one of the others, and no argument is
    // taken for an alias.
    {bytes_from(0x01, 0x08) + bytes_from(0x0A, 0x1F), Long126, bytes_from(0x80, 0xD6), Long126},
};

TEST(CommandTailTest, EveryArgumentComesBackThroughTheNameTranslation) {
    for (const std::vector<std::string> &arguments : AliasCases) {
        tail_of(arguments, command_tail());
        tokenize_command_tail();
        for (size_t i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(posix_name(ArgumentTable[i]), with_slashes(arguments[i]))
                << "argument " << i + 1 << " of " << arguments.size();
        }
    }
}

// The file search appends to the spec it is given: for a directory, "\\*.*".
TEST(CommandTailTest, AnAliasStandsForItsArgumentWhateverFollowsIt) {
    std::vector<std::string> arguments = {"x", Long126 + "\\"};
    tail_of(arguments, command_tail());
    tokenize_command_tail();
    EXPECT_EQ(posix_name((std::string(ArgumentTable[1]) + "\\*.*").c_str()), Long126 + "//*.*");
    EXPECT_EQ(posix_name((std::string(ArgumentTable[0]) + "\\*.*").c_str()), "x/*.*");
}

// The search makes its directory retry only for a spec whose name part, after
// the last ":" or "\\", holds no wildcard: the alias of a pattern holds one.
TEST(CommandTailTest, TheAliasOfAPatternHoldsAWildcard) {
    const std::pair<std::string, bool> Cases[] = {
        {Long126, false},          {Long126 + "*", true},         {Long126 + "\\?.txt", true},
        {"d*\\" + Long126, false}, {"d*:" + Long126, false},      {"d*/" + Long126, true},
        {Long126 + ":a?", true},   {Long126 + "*\\dir\\", false},
    };
    for (const auto &[argument, pattern] : Cases) {
        std::vector<std::string> arguments = {argument};
        tail_of(arguments, command_tail());
        tokenize_command_tail();
        EXPECT_LE(strlen(ArgumentTable[0]), size_t{AliasSize}) << argument;
        EXPECT_EQ(strpbrk(ArgumentTable[0], "*?") != nullptr, pattern) << argument;
    }
}

TEST(CommandTailTest, TwentyAliasesAtMost) {
    std::vector<std::string> arguments(21, Long126);
    std::string text = tail_of(arguments, command_tail());
    EXPECT_EQ(text.size(), 20 * 3u);
    EXPECT_EQ(text.substr(text.size() - 3), " \001T");
}

} // namespace
