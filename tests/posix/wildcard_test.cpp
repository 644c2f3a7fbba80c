/*
 * Checks matches_dos_pattern against a table of patterns and names, covering case, the two
 * wildcards and the special DOS meanings of a dot near the end of a pattern.
 */
#include "platform/posix/layer.hpp"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
    const char *pattern;
    const char *name;
    bool matches;
};

// A star has to try again when its first choice fails: in "banana" the a that "*a" needs is the
// last, not the first. Brackets stand for themselves, so "[a]" does not match "a".
const WildcardCase WildcardCases[] = {
    {"one.txt", "one.txt", true},
    {"ONE.TXT", "one.txt", true},
    {"one.txt", "one.txt2", false},
    {"*", "anything.at.all", true},
    {"*.txt", "notes.TXT", true},
    {"*.txt", "notes.txt.bak", false},
    {"*.txt", "txt", false},
    {"?.c", "a.c", true},
    {"?.c", "ab.c", false},
    {"a?", "a", false},
    {"a*b*c", "aXXbYc", true},
    {"a*b*c", "aXXbY", false},
    {"*a", "banana", true},
    {"*.t?t", "x.txt", true},
    {"[a]", "a", false},
    // "*.*" is every name, with or without a dot.
    {"*.*", "a.b", true},
    {"*.*", "a.b.c", true},
    {"*.*", "README", true},
    {"READ*.*", "README", true},
    {"x.*", "x", true},
    {"x.*", "xy", false},
    // "*." is the names without a dot.
    {"*.", "README", true},
    {"*.", "a.b", false},
};

TEST(WildcardTest, MatchesByDosRules) {
    for (const WildcardCase &c : WildcardCases) {
        EXPECT_EQ(matches_dos_pattern(c.pattern, c.name), c.matches)
            << "pattern " << c.pattern << ", name " << c.name;
    }
}

} // namespace
