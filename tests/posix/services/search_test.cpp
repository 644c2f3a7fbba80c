#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "temporary_directory.hpp"

namespace {

enum : uint8_t { AttributeDirectory = 0x10, AttributeDevice = 0x40 };

// The transfer area with guard bytes behind it: nothing may be written there.
struct GuardedArea {
    DiskTransferArea area;
    uint8_t guard[8];
};

class FileSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        directory.write("one.txt", "12345");
        directory.write("two.TXT", "");
        directory.write("README", "");
        directory.write(".hidden", "");
        directory.write("a_very_long_file_name.text", "");
        directory.make_directory("sub");
        directory.write("sub/inner.txt", "");
        directory.make_directory("sub.txt");
        memset(&dta, 0, sizeof dta);
        set_transfer_area(&dta.area);
    }

    void TearDown() override {
        for (uint8_t byte : dta.guard) {
            EXPECT_EQ(byte, 0);
        }
    }

    // Every name a search for the pattern finds, through find first and next.
    std::multiset<std::string> found(const std::string &pattern) {
        std::multiset<std::string> names;
        std::string path = directory.path(pattern);
        for (bool more = find_first_match(path.c_str(), AttributeOrdinary); more;
             more = find_next_match()) {
            names.insert(dta.area.name);
        }
        return names;
    }

    TemporaryDirectory directory;
    GuardedArea dta;
};

using Names = std::multiset<std::string>;

TEST_F(FileSearchTest, FindsWhatThePatternMatches) {
    const struct {
        const char *pattern;
        Names names;
    } cases[] = {
        {"one.txt", {"one.txt"}},
        {"*.txt", {"one.txt", "two.TXT"}},
        {"*.TXT", {"one.txt", "two.TXT"}},
        {"*.*", {"one.txt", "two.TXT", "README", "a_very_long_"}},
        // "*" alone stands for the names without an extension.
        {"*", {"README"}},
        {"???.txt", {"one.txt", "two.TXT"}},
        {"*.xyz", {}},
        {"missing.txt", {}},
        {"sub", {}},
        {"sub.txt", {}},
        {"sub\\*.*", {"inner.txt"}},
        {"sub\\inner.txt", {"inner.txt"}},
        {".hidden", {".hidden"}},
        {".*", {}},
        {"*hidden", {"README"}},
        {"*.hidden", {}},
        {"a_very_long_file_name.text", {"a_very_long_"}},
        // The null device is found in every directory there is.
        {"nul", {"NUL"}},
        {"sub\\NUL", {"NUL"}},
        {"missing\\nul", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(found(c.pattern), c.names) << c.pattern;
    }
}

// A name that exists exactly as given is that file, whatever it holds; only
// one that does not is read with "\\" as "/", as a pattern, or as "nul".
TEST_F(FileSearchTest, ANameThatExistsAsGivenIsThatFile) {
    directory.write("nul", "");
    directory.write("a\\b", "");
    directory.write("*.txt", "");
    directory.write("sub/NUL", "");
    directory.make_directory("d\\e");
    directory.write("d\\e/inner.txt", "");
    const struct {
        const char *pattern;
        Names names;
        uint8_t attribute; // of the first match
    } cases[] = {
        {"nul", {"nul"}, 0},
        {"NUL", {"NUL"}, AttributeDevice},
        {"a\\b", {"a\\b"}, 0},
        {"*.txt", {"*.txt"}, 0},
        {"*.TXT", {"*.txt", "one.txt", "two.TXT"}, 0},
        {"sub\\NUL", {"NUL"}, AttributeDevice},
        {"sub/NUL", {"NUL"}, 0},
        {"sub\\inner.txt", {"inner.txt"}, 0},
        // A folder that exists as given, and the directory retry in it.
        {"d\\e\\*.*", {"inner.txt"}, 0},
        {"d\\e\\nul", {"NUL"}, AttributeDevice},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(found(c.pattern), c.names) << c.pattern;
        std::string path = directory.path(c.pattern);
        ASSERT_TRUE(find_first_match(path.c_str(), AttributeOrdinary)) << c.pattern;
        EXPECT_EQ(dta.area.attribute, c.attribute) << c.pattern;
    }
}

// The root directory's "/" is its name, not a separator to cut.
TEST_F(FileSearchTest, APatternInTheRootDirectoryIsSearchedThere) {
    std::set<std::string> names;
    for (bool more = find_first_match("/*", AttributeDirectory); more; more = find_next_match()) {
        names.insert(dta.area.name);
    }
    EXPECT_TRUE(names.count("tmp")) << names.size() << " names found";
}

TEST_F(FileSearchTest, TheAreaTellsTheSizeOfTheMatch) {
    std::string path = directory.path("one.txt");
    ASSERT_TRUE(find_first_match(path.c_str(), AttributeOrdinary));
    EXPECT_EQ(dta.area.size[0], 5);
    EXPECT_EQ(dta.area.size[1] | dta.area.size[2] | dta.area.size[3], 0);
    EXPECT_EQ(dta.area.attribute, 0);
}

TEST_F(FileSearchTest, FindNextContinuesOnlyTheSearchOfItsArea) {
    std::string path = directory.path("*.txt");
    ASSERT_TRUE(find_first_match(path.c_str(), AttributeOrdinary));
    GuardedArea other = {};
    set_transfer_area(&other.area);
    EXPECT_FALSE(find_next_match());
    set_transfer_area(&dta.area);
    EXPECT_TRUE(find_next_match());
    EXPECT_FALSE(find_next_match());
}

TEST_F(FileSearchTest, WithoutADirectoryTheCurrentOneIsSearched) {
    std::string saved = std::filesystem::current_path();
    std::filesystem::current_path(directory.path(""));
    EXPECT_TRUE(find_first_match("*.txt", AttributeOrdinary));
    EXPECT_TRUE(find_first_match("README", AttributeOrdinary));
    // A drive has no meaning here: "C:" is a name like any other.
    EXPECT_FALSE(find_first_match("C:\\*.*", AttributeOrdinary));
    std::filesystem::current_path(saved);
}

} // namespace
