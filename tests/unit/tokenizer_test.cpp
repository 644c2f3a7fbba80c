/*
 * Checks how the command tail is split into the argument table. Each case stores a length byte and
 * a text in the fake tail, runs the tokenizer and then looks at every table entry, used or not.
 * Tokens must lie inside the tail itself, and unused entries must point at the shared empty text
 * recorded by the fixture. Separate tests cover the text after the twentieth token and the set of
 * separators.
 */
#include <cstring>
#include <string>
#include <vector>

#include "pager/pager.hpp"
#include "tests/unit/program_fixture.hpp"

namespace {

struct TailCase {
    const char *name;
    std::string text;
    std::vector<std::string> arguments;
    // Set only where the length byte must disagree with the text: 3 with " abcdef" ends the tail
    // after "ab".
    int length = -1; // the length byte; -1: the length of text
};

void PrintTo(const TailCase &c, std::ostream *os) {
    *os << c.name;
}

const TailCase TailCases[] = {
    {"empty", "", {}},
    {"only_separators", " ,; \t;,", {}},
    {"every_separator", " a,b;c\td", {"a", "b", "c", "d"}},
    {"double_quotes_keep_blank", "\"x y\" z", {"x y", "z"}},
    {"single_quotes_keep_double", "'x\"y' w", {"x\"y", "w"}},
    {"byte_after_closing_quote_starts_token", "\"abc\"def", {"abc", "def"}},
    {"unclosed_quote_runs_to_end", "\"unclosed", {"unclosed"}},
    {"unclosed_quote_keeps_separators", "a 'b c,d", {"a", "b c,d"}},
    {"empty_quotes", "\"\"", {""}},
    {"empty_quotes_between", "a '' b", {"a", "", "b"}},
    {"quote_inside_token_is_ordinary", "a\"b c", {"a\"b", "c"}},
    {"quote_after_quoted_token", "'a'\"b\"", {"a", "b"}},
    {"other_bytes_do_not_separate", "a.b/c-d\x01", {"a.b/c-d\x01"}},
    {"length_byte_ends_tail", " abcdef", {"ab"}, 3},
    {"twenty_tokens", "a b c d e f g h i j k l m n o p q r s t", {"a", "b", "c", "d", "e", "f", "g",
                                                                  "h", "i", "j", "k", "l", "m", "n",
                                                                  "o", "p", "q", "r", "s", "t"}},
    {"tokens_past_twenty_ignored",
     "a b c d e f g h i j k l m n o p q r s t u v",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
      "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"}},
    {"length_127_is_taken_as_126", std::string(127, 'x'), {std::string(126, 'x')}, 127},
    {"length_255_is_taken_as_126", std::string(127, 'x'), {std::string(126, 'x')}, 255},
    {"full_tail_of_126", std::string(126, 'y'), {std::string(126, 'y')}},
};

class TokenizerTest : public ProgramTest, public ::testing::WithParamInterface<TailCase> {};

bool inside_tail(const char *p) {
    const char *text = fake::tail().text;
    // The end is exclusive: a pointer just past the text array does not count as inside.
    return p >= text && p < text + sizeof(CommandTail::text);
}

TEST_P(TokenizerTest, SplitsTailIntoArguments) {
    const TailCase &c = GetParam();
    fake::set_tail(static_cast<uint8_t>(c.length < 0 ? c.text.size() : c.length), c.text);

    tokenize_command_tail();

    // Going over the whole table, not just the expected arguments, also catches a surplus token.
    for (size_t i = 0; i < ArgumentCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        if (i < c.arguments.size()) {
            // Together with the text check this tells an empty quoted token, which has its own
            // place in the tail, from an unused entry.
            EXPECT_TRUE(inside_tail(ArgumentTable[i]));
            EXPECT_EQ(ArgumentTable[i], c.arguments[i]);
        } else {
            // Both sides are pointers, so this compares addresses; another empty string elsewhere
            // would fail.
            EXPECT_EQ(ArgumentTable[i], SharedEmptyText);
        }
    }
    // Catches writes beyond the tail, which matters most for the cases that claim 127 or 255
    // bytes.
    EXPECT_TRUE(fake::tail_guard_intact());
}

INSTANTIATE_TEST_SUITE_P(Tails, TokenizerTest, ::testing::ValuesIn(TailCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProgramTest, TokensPastTheTwentiethStayInTheTailUntouched) {
    std::string text = "a b c d e f g h i j k l m n o p q r s t u v";
    fake::set_tail(static_cast<uint8_t>(text.size()), text);

    tokenize_command_tail();

    const char *rest = fake::tail().text + text.find('u');
    // Four bytes are compared: u, the blank, v and the NUL after them. A blank replaced by a
    // terminator would show here.
    EXPECT_EQ(std::string(rest, 4), bytes("u v\0"));
}

TEST(Separators, AreBlankCommaSemicolonAndTabOnly) {
    // An int counter is needed to pass 255 and end the loop. Where char is signed, the cast makes
    // 128 to 255 negative, so such values are tried too.
    for (int c = 0; c < 256; ++c) {
        bool expected = c == ' ' || c == ',' || c == ';' || c == '\t';
        EXPECT_EQ(is_separator(static_cast<char>(c)), expected) << "byte " << c;
    }
}

} // namespace
