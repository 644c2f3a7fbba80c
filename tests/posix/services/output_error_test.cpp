#include "platform/posix/services/console.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Output that the system refuses, other than into a closed pipe, ends the
// program with the reason on standard error.
TEST(OutputErrorTest, AWriteErrorEndsTheRunWithItsReason) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EXIT(write_output(full, "x", 1), testing::ExitedWithCode(1),
                "^leaf: cannot write to standard output: No space left on device\n$");
    int closed = dup(full);
    close(closed);
    EXPECT_EXIT(write_output(closed, "x", 1), testing::ExitedWithCode(1),
                "^leaf: cannot write to standard output: Bad file descriptor\n$");
    close(full);
}

} // namespace
