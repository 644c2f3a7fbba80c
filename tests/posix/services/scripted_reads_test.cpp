#include "platform/posix/services/handles.hpp"

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <string>

#include "fuzz/scripted_io.hpp"

namespace {

// The script's steps (fuzz/scripted_io.hpp): three bytes, EAGAIN, a poll
// that finds the input ready, and then the failure.
const uint8_t BytesThenFailure[] = {2 << 3, 4, 2, 6};
enum : size_t { CallsBeyondSteps = 2 };

struct Failure {
    int error;
    const char *name;
};

// EISDIR is what a directory given as standard input fails with, EINVAL a
// file such as /proc/self/attr/current, ENXIO a device that is gone.
void PrintTo(const Failure &failure, std::ostream *out) {
    *out << failure.name;
}

const Failure Failures[] = {{EIO, "EIO"}, {EINVAL, "EINVAL"}, {ENXIO, "ENXIO"}, {EISDIR, "EISDIR"}};

class ScriptedReadTest : public testing::TestWithParam<Failure> {
  protected:
    void SetUp() override {
        start_handles();
    }
    void TearDown() override {
        scripted::stop();
    }

    // One read of up to 10 bytes, within the calls its steps allow.
    std::string read_bytes(Handle handle) {
        size_t calls = scripted::run.calls, steps = scripted::run.steps_taken;
        scripted::limit_calls(CallsBeyondSteps); // beyond it, a read that never ends aborts
        char buffer[10];
        uint16_t transferred = 0xFFFF;
        EXPECT_TRUE(read_file(handle, buffer, sizeof buffer, &transferred));
        EXPECT_TRUE(scripted::kept_to_limit(calls, steps, CallsBeyondSteps));
        return std::string(buffer, transferred == 0xFFFF ? 0 : transferred);
    }

    // The bytes before the failure, then the end for good: no read again.
    void expect_end_at_the_failure(Handle handle) {
        scripted::start(BytesThenFailure, sizeof BytesThenFailure, "abcdef", false,
                        GetParam().error);
        EXPECT_EQ(read_bytes(handle), "abc");
        EXPECT_EQ(read_bytes(handle), "");
        EXPECT_TRUE(scripted::run.failed);
        EXPECT_EQ(read_bytes(handle), "");
        EXPECT_EQ(scripted::run.reads_after_failure, 0u);
    }
};

TEST_P(ScriptedReadTest, AFailureEndsStandardInput) {
    expect_end_at_the_failure(StandardInput);
}

TEST_P(ScriptedReadTest, AFailureEndsAFileOpenedByName) {
    Handle handle = 0;
    ASSERT_TRUE(open_file("/dev/null", AccessRead, &handle));
    expect_end_at_the_failure(handle);
}

INSTANTIATE_TEST_SUITE_P(EachError, ScriptedReadTest, testing::ValuesIn(Failures),
                         [](const testing::TestParamInfo<Failure> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
