// Whether the last read ended a line, as display output asks it when a line
// feed is shown: the pager shows a row right after reading it.
#include "platform/posix/layer.hpp"

#include <gtest/gtest.h>

#include <string>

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

// The read buffer holds 64 KB: a line end as its last byte, and the byte
// after it read into a buffer of its own.
TEST_F(LastReadTest, HoldsAcrossTheEndOfTheReadBuffer) {
    const size_t buffer = 65536;
    Handle file = open(std::string(buffer - 1, 'x') + "\ny");
    for (size_t i = 0; i + 1 < buffer; ++i) {
        read_byte(file);
    }
    EXPECT_FALSE(last_read_ended_line());
    ASSERT_EQ(read_byte(file), "\n");
    EXPECT_TRUE(last_read_ended_line());
    ASSERT_EQ(read_byte(file), "y");
    EXPECT_FALSE(last_read_ended_line());
    ASSERT_EQ(read_byte(file), "");
    EXPECT_TRUE(last_read_ended_line());
}

// The key wait between two screens sends handle 1 to the null device and
// back, and closes handles: the answer stays that of the last read.
TEST_F(LastReadTest, OutlivesTheHandleChangesOfTheKeyWait) {
    Handle file = open("ab\ncd");
    for (const char *expected : {"a", "b", "\n"}) {
        ASSERT_EQ(read_byte(file), expected);
        bool ended = *expected == '\n';
        Handle null_device = 0, saved = 0;
        ASSERT_TRUE(create_file("nul", AttributeOrdinary, &null_device));
        ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
        ASSERT_TRUE(force_duplicate_handle(null_device, StandardOutput));
        ASSERT_TRUE(force_duplicate_handle(saved, StandardOutput));
        ASSERT_TRUE(close_file(saved));
        ASSERT_TRUE(close_file(null_device));
        EXPECT_EQ(last_read_ended_line(), ended) << expected;
    }
}

} // namespace
