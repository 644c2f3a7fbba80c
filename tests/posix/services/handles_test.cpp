#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/vectors.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "temporary_directory.hpp"

namespace {

constexpr Handle NoHandle = 0xBEEF;
constexpr uint16_t NullInformation = DeviceIsCharacterDevice | DeviceIsNull;

class HandleTableTest : public testing::Test {
  protected:
    void SetUp() override {
        start_handles();
        start_interrupts();
    }

    Handle open_or_fail(const std::string &name) {
        Handle handle = NoHandle;
        EXPECT_TRUE(open_file(name.c_str(), AccessRead, &handle)) << name;
        return handle;
    }

    std::string read_bytes(Handle handle, uint16_t count) {
        char buffer[64];
        uint16_t transferred = 0;
        EXPECT_TRUE(read_file(handle, buffer, count, &transferred));
        return std::string(buffer, transferred);
    }

    void display(const std::string &bytes) {
        for (char byte : bytes) {
            display_output(byte);
        }
    }

    TemporaryDirectory directory;
};

TEST_F(HandleTableTest, NulInAnyCaseAndAfterAnyDirectoryIsTheNullDevice) {
    for (const char *name : {"nul", "NUL", "NuL", "some/dir/nul", "C:\\DOS\\NUL"}) {
        Handle handle = open_or_fail(name);
        uint16_t information = 0;
        EXPECT_TRUE(get_device_information(handle, &information));
        EXPECT_EQ(information, NullInformation) << name;
        EXPECT_EQ(read_bytes(handle, 10), "") << name;
        EXPECT_TRUE(close_file(handle));
    }
    Handle created = NoHandle;
    ASSERT_TRUE(create_file("Nul", AttributeOrdinary, &created));
    uint16_t information = 0;
    EXPECT_TRUE(get_device_information(created, &information));
    EXPECT_EQ(information, NullInformation);
}

// A name that exists exactly as given opens that file; only one that does
// not is read with "\\" as "/" and "nul" as the null device. A create of
// "nul" is the null device's always, and leaves a file of that name alone.
TEST_F(HandleTableTest, ANameThatExistsAsGivenOpensThatFile) {
    directory.write("nul", "file nul");
    directory.write("a\\b", "backslash");
    directory.make_directory("a");
    directory.write("a/b", "slash");
    directory.write("*.txt", "star");
    const struct {
        const char *name;
        const char *content; // null for the null device
    } cases[] = {
        {"nul", "file nul"}, {"NUL", nullptr},  {"a\\b", "backslash"},
        {"a/b", "slash"},    {"*.txt", "star"}, {"a\\NUL", nullptr},
    };
    for (const auto &c : cases) {
        Handle handle = open_or_fail(directory.path(c.name));
        uint16_t information = 0xFFFF;
        EXPECT_TRUE(get_device_information(handle, &information));
        EXPECT_EQ(information, c.content == nullptr ? NullInformation : 0) << c.name;
        EXPECT_EQ(read_bytes(handle, 20), c.content == nullptr ? "" : c.content) << c.name;
        EXPECT_TRUE(close_file(handle));
    }
    Handle created = NoHandle;
    ASSERT_TRUE(create_file(directory.path("nul").c_str(), AttributeOrdinary, &created));
    uint16_t information = 0;
    EXPECT_TRUE(get_device_information(created, &information));
    EXPECT_EQ(information, NullInformation);
    EXPECT_EQ(TemporaryDirectory::read(directory.path("nul")), "file nul");
}

TEST_F(HandleTableTest, WhatDoesNotOpenGetsNoHandle) {
    directory.write("file.txt", "x");
    directory.make_directory("sub");
    const std::string names[] = {
        directory.path("missing.txt"),
        directory.path("sub"),
        directory.path("*.txt"),
        directory.path("file.tx?"),
        "",
    };
    for (const std::string &name : names) {
        Handle handle = NoHandle;
        EXPECT_FALSE(open_file(name.c_str(), AccessRead, &handle)) << name;
        EXPECT_EQ(handle, NoHandle) << name;
    }
    // The first free handle is still the first after the standard ones.
    EXPECT_EQ(open_or_fail(directory.path("file.txt")), 3);
}

// As any reader does, the open waits for a writer: until then there is no
// file, not an empty one.
TEST_F(HandleTableTest, AFifoOpensOnceItHasAWriter) {
    std::string fifo = directory.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> writer_opened{false};
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writer_opened = true;
        int fd = open(fifo.c_str(), O_WRONLY);
        EXPECT_EQ(write(fd, "late", 4), 4);
        close(fd);
    });
    Handle handle = open_or_fail(fifo);
    EXPECT_TRUE(writer_opened);
    EXPECT_EQ(read_bytes(handle, 10), "late");
    EXPECT_EQ(read_bytes(handle, 10), "");
    writer.join();
}

TEST_F(HandleTableTest, BackslashSeparatesLikeSlash) {
    directory.make_directory("sub");
    directory.write("sub/file.txt", "abc");
    std::string name = directory.path("sub\\file.txt");
    EXPECT_EQ(read_bytes(open_or_fail(name), 3), "abc");
}

TEST_F(HandleTableTest, ReadsServeEveryByteOnceAndThenTheEnd) {
    std::string content(10000, 'a');
    content[4095] = 'b';
    content[9999] = 'z';
    Handle handle = open_or_fail(directory.write("big.txt", content));
    std::string read;
    for (std::string byte; (byte = read_bytes(handle, 1)) != "";) {
        read += byte;
    }
    EXPECT_EQ(read, content);
    EXPECT_EQ(read_bytes(handle, 1), "");
}

// Reads of one byte and of several, of two files and of a duplicate, in
// turn and across the end of a read buffer: each file gives every byte once,
// in order.
TEST_F(HandleTableTest, ReadsInTurnKeepTheirPlaceInEachFile) {
    std::string first, second;
    for (int i = 0; i < 70000; ++i) {
        first += static_cast<char>('a' + i % 26);
        second += static_cast<char>('0' + i % 10);
    }
    Handle one = open_or_fail(directory.write("one.txt", first));
    Handle two = open_or_fail(directory.write("two.txt", second));
    Handle copy = NoHandle;
    ASSERT_TRUE(duplicate_handle(two, &copy));
    const struct {
        Handle *handle;
        uint16_t count;
    } Turns[] = {{&one, 1}, {&one, 1}, {&two, 1}, {&one, 5}, {&copy, 1}, {&two, 1}, {&one, 1}};
    std::string read_one, read_two;
    for (int round = 0; round < 25000; ++round) {
        for (const auto &turn : Turns) {
            std::string bytes = read_bytes(*turn.handle, turn.count);
            (*turn.handle == one ? read_one : read_two) += bytes;
        }
    }
    EXPECT_EQ(read_one, first);
    EXPECT_EQ(read_two, second);
}

TEST_F(HandleTableTest, TheTableHoldsTwentyHandles) {
    std::string name = directory.write("file.txt", "x");
    for (Handle expected = 3; expected < HandleCount; ++expected) {
        EXPECT_EQ(open_or_fail(name), expected);
    }
    Handle handle = NoHandle;
    EXPECT_FALSE(open_file(name.c_str(), AccessRead, &handle));
    EXPECT_FALSE(duplicate_handle(StandardOutput, &handle));
    EXPECT_EQ(handle, NoHandle);
    EXPECT_TRUE(close_file(7));
    EXPECT_EQ(open_or_fail(name), 7);
}

TEST_F(HandleTableTest, DuplicatesShareTheFileAndOutliveTheOriginal) {
    Handle original = open_or_fail(directory.write("file.txt", "abc"));
    Handle copy = NoHandle;
    ASSERT_TRUE(duplicate_handle(original, &copy));
    EXPECT_NE(copy, original);
    EXPECT_EQ(read_bytes(original, 1), "a");
    EXPECT_EQ(read_bytes(copy, 1), "b");
    EXPECT_TRUE(close_file(original));
    EXPECT_EQ(read_bytes(copy, 1), "c");
    EXPECT_TRUE(close_file(copy));
    EXPECT_FALSE(close_file(copy));
    uint16_t transferred = 0;
    char byte;
    EXPECT_FALSE(read_file(copy, &byte, 1, &transferred));
}

TEST_F(HandleTableTest, ForcedHandleRefersToTheSourceUntilForcedBack) {
    Handle target = open_or_fail(directory.write("one.txt", "1"));
    Handle source = open_or_fail(directory.write("two.txt", "2"));
    Handle saved = NoHandle;
    ASSERT_TRUE(duplicate_handle(target, &saved));
    ASSERT_TRUE(force_duplicate_handle(source, target));
    EXPECT_EQ(read_bytes(target, 1), "2");
    ASSERT_TRUE(force_duplicate_handle(saved, target));
    EXPECT_EQ(read_bytes(target, 1), "1");
    EXPECT_FALSE(force_duplicate_handle(source, HandleCount));
    EXPECT_FALSE(force_duplicate_handle(HandleCount - 1, target));
}

// The pause's way of silencing standard output, with a file in its place:
// display output reaches whatever handle 1 refers to at that moment, unchanged.
TEST_F(HandleTableTest, DisplayOutputFollowsHandleOne) {
    std::string path = directory.path("out.bin");
    Handle file = NoHandle, null_device = NoHandle, saved = NoHandle;
    ASSERT_TRUE(create_file(path.c_str(), AttributeOrdinary, &file));
    ASSERT_TRUE(create_file("nul", AttributeOrdinary, &null_device));
    ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
    ASSERT_TRUE(force_duplicate_handle(file, StandardOutput));
    display("\x1b[6n\x01\xff|");
    ASSERT_TRUE(force_duplicate_handle(null_device, StandardOutput));
    display("hidden");
    ASSERT_TRUE(force_duplicate_handle(file, StandardOutput));
    display("end");
    ASSERT_TRUE(force_duplicate_handle(saved, StandardOutput));
    EXPECT_EQ(TemporaryDirectory::read(path), "\x1b[6n\x01\xff|end");
}

// Once handle 1 is free, the next handle made is handle 1, by an open, a
// create or a duplicate; display output reaches that file then.
TEST_F(HandleTableTest, DisplayOutputReachesTheFileANewHandleOneRefersTo) {
    std::string first = directory.path("first.bin"), second = directory.path("second.bin");
    Handle saved = NoHandle, file = NoHandle, other = NoHandle, copy = NoHandle;
    ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
    ASSERT_TRUE(close_file(StandardOutput));
    ASSERT_TRUE(create_file(first.c_str(), AttributeOrdinary, &file));
    EXPECT_EQ(file, StandardOutput);
    display("created");
    ASSERT_TRUE(create_file(second.c_str(), AttributeOrdinary, &other));
    ASSERT_TRUE(close_file(StandardOutput));
    ASSERT_TRUE(duplicate_handle(other, &copy));
    EXPECT_EQ(copy, StandardOutput);
    display("duplicated");
    ASSERT_TRUE(force_duplicate_handle(saved, StandardOutput));
    EXPECT_EQ(TemporaryDirectory::read(first), "created");
    EXPECT_EQ(TemporaryDirectory::read(second), "duplicated");
}

TEST_F(HandleTableTest, DeviceInformationTellsFilesFromDevices) {
    uint16_t information = 0xFFFF;
    ASSERT_TRUE(get_device_information(open_or_fail(directory.write("f", "")), &information));
    EXPECT_EQ(information, 0);
    ASSERT_TRUE(get_device_information(open_or_fail("/dev/zero"), &information));
    EXPECT_EQ(information, DeviceIsCharacterDevice);
    EXPECT_FALSE(get_device_information(HandleCount - 1, &information));
}

// The pause reads a key of two characters whole only from the keyboard: a
// device with console input. A terminal on descriptor 0 answers so; a file,
// a pipe or the null device does not.
TEST_F(HandleTableTest, StandardInputIsTheKeyboardOnlyAtATerminal) {
    constexpr uint16_t Keyboard = DeviceIsCharacterDevice | DeviceIsConsoleInput;
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const struct {
        const char *name;
        int fd;
        bool keyboard;
    } cases[] = {
        {"terminal", open(ptsname(terminal), O_RDWR | O_NOCTTY), true},
        {"file", open(directory.write("keys", "k").c_str(), O_RDONLY), false},
        {"pipe", pipe_ends[0], false},
        {"null device", open("/dev/null", O_RDONLY), false},
    };
    int saved = dup(STDIN_FILENO);
    for (const auto &c : cases) {
        ASSERT_EQ(dup2(c.fd, STDIN_FILENO), STDIN_FILENO) << c.name;
        start_handles();
        uint16_t information = 0;
        EXPECT_TRUE(get_device_information(StandardInput, &information)) << c.name;
        EXPECT_EQ((information & Keyboard) == Keyboard, c.keyboard) << c.name;
        close(c.fd);
    }
    dup2(saved, STDIN_FILENO);
    close(saved);
    close(pipe_ends[1]);
    close(terminal);
    start_handles();
}

} // namespace
