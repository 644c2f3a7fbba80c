#include "platform/platform.hpp"
#include "platform/posix/services/wildcard.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temporary_directory.hpp"

namespace {

// One row of tests/wildcard_cases.tsv, the table that LEAF.COM in DOSBox
// answers too.
struct WildcardCase {
    std::string pattern;
    std::string name;
    bool found;
};

// "\xHH" in a field stands for the byte HH, so that the table stays text.
std::string unescape(const std::string &field) {
    std::string bytes;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field.compare(i, 2, "\\x") == 0 && i + 4 <= field.size()) {
            bytes += static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

std::vector<WildcardCase> read_cases() {
    std::vector<WildcardCase> cases;
    std::ifstream table(LEAF_SOURCE_DIR "/tests/wildcard_cases.tsv");
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) {
            fields.push_back(field);
        }
        EXPECT_EQ(fields.size(), 4u) << line;
        EXPECT_TRUE(fields[2] == "found" || fields[2] == "not found") << line;
        cases.push_back({unescape(fields[0]), unescape(fields[1]), fields[2] == "found"});
    }
    EXPECT_GT(cases.size(), 50u);
    return cases;
}

TEST(WildcardTest, MatchesByDosRules) {
    for (const WildcardCase &c : read_cases()) {
        EXPECT_EQ(matches_dos_pattern(c.pattern.c_str(), c.name.c_str()), c.found)
            << "pattern " << c.pattern << ", name " << c.name;
    }
}

TEST(WildcardTest, TheFileSearchGivesTheSameAnswers) {
    DiskTransferArea area;
    set_transfer_area(&area);
    for (const WildcardCase &c : read_cases()) {
        TemporaryDirectory directory;
        directory.write(c.name, "x");
        std::string pattern = directory.path(c.pattern);
        EXPECT_EQ(find_first_match(pattern.c_str(), AttributeOrdinary), c.found)
            << "pattern " << c.pattern << ", name " << c.name;
        if (c.found) {
            EXPECT_EQ(std::string(area.name), c.name.substr(0, 12));
        }
    }
}

// A name without wildcards is looked up as it stands; the matcher still
// answers for it by the same rules.
TEST(WildcardTest, APlainNameMatchesItselfInAnyCase) {
    EXPECT_TRUE(matches_dos_pattern("one.txt", "one.txt"));
    EXPECT_TRUE(matches_dos_pattern("ONE.TXT", "one.txt"));
    EXPECT_FALSE(matches_dos_pattern("one.txt", "one.txt2"));
    EXPECT_FALSE(matches_dos_pattern("one.txt", "one"));
}

} // namespace
