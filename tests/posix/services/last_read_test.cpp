// Whether the last read ended a line, as display output asks it when a line
// feed is shown: the pager shows a row right after reading it.
#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/vectors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "temporary_directory.hpp"

namespace {

class LastReadTest : public testing::Test {
  protected:
    void SetUp() override {
        start_handles();
        start_interrupts();
    }

    // Reads one byte as the line reader does; the byte, or "" at the end.
    std::string read_byte(Handle handle) {
        char byte;
        uint16_t transferred = 0;
        EXPECT_TRUE(read_file(handle, &byte, 1, &transferred));
        return std::string(&byte, transferred);
    }

    Handle open(const std::string &content) {
        Handle handle = 0;
        EXPECT_TRUE(open_file(directory.write("FILE.TXT", content).c_str(), AccessRead, &handle));
        return handle;
    }

    TemporaryDirectory directory;
};

TEST_F(LastReadTest, ALineEndOrNothingEndsALineAndAnyOtherByteDoesNot) {
    EXPECT_TRUE(last_read_ended_line()) << "before any read";
    Handle file = open("ab\ncd");
    const char *const bytes[] = {"a", "b", "\n", "c", "d", ""};
    for (const char *expected : bytes) {
        ASSERT_EQ(read_byte(file), expected);
        EXPECT_EQ(last_read_ended_line(), *expected == '\n' || *expected == 0) << expected;
    }
}

// The read buffer holds 64 KB: a line end as its last byte, and as the one
// byte that a read of the file brings into it.
TEST_F(LastReadTest, HoldsAcrossTheEndOfTheReadBuffer) {
    const size_t buffer = 65536;
    for (const std::string &content :
         {std::string(buffer - 1, 'x') + "\ny", std::string(buffer, 'x') + "\n"}) {
        Handle file = open(content);
        for (size_t i = 0; i < content.size(); ++i) {
            ASSERT_EQ(read_byte(file), content.substr(i, 1));
            ASSERT_EQ(last_read_ended_line(), content[i] == '\n') << "byte " << i;
        }
        ASSERT_EQ(read_byte(file), "");
        EXPECT_TRUE(last_read_ended_line());
        ASSERT_TRUE(close_file(file));
    }
}

// The key wait between two screens sends handle 1 to the null device and
// back, and closes handles: the answer stays that of the last read, also of
// one that took its byte from the read buffer without a call to the system.
TEST_F(LastReadTest, OutlivesTheHandleChangesOfTheKeyWait) {
    Handle file = open("a\nbc\nd");
    const std::pair<const char *, bool> reads[] = {{"a\n", true}, {"bc", false}, {"\nd", false}};
    for (const auto &[bytes, ended] : reads) {
        for (const char *byte = bytes; *byte != 0; ++byte) {
            ASSERT_EQ(read_byte(file), std::string(1, *byte));
        }
        Handle null_device = 0, saved = 0;
        ASSERT_TRUE(create_file("nul", AttributeOrdinary, &null_device));
        ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
        ASSERT_TRUE(force_duplicate_handle(null_device, StandardOutput));
        ASSERT_TRUE(force_duplicate_handle(saved, StandardOutput));
        ASSERT_TRUE(close_file(saved));
        ASSERT_TRUE(close_file(null_device));
        EXPECT_EQ(last_read_ended_line(), ended) << bytes;
    }
}

} // namespace
