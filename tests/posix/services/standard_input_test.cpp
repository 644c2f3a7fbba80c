#include "platform/posix/services/command_tail.hpp"
#include "platform/posix/services/handles.hpp"
#include "platform/posix/services/standard_input.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr uint16_t TerminalInformation =
    DeviceIsCharacterDevice | DeviceIsConsoleInput | DeviceIsConsoleOutput;
enum : int { TextNotRead = 1 };

void take_a_controlling_terminal() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        _exit(2);
    }
    int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) {
        _exit(3);
    }
    close(terminal);
}

void put_text_on_standard_input(const char *text) {
    int ends[2];
    if (pipe(ends) != 0 || write(ends[1], text, strlen(text)) < 0) {
        _exit(4);
    }
    close(ends[1]);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
}

// The text read through the name the command tail holds for it.
std::string read_text_by_its_name() {
    CommandTail tail;
    build_standard_input_tail(&tail);
    std::string name(tail.text + 1, tail.length - 1);
    Handle handle;
    char buffer[64];
    uint16_t transferred = 0;
    if (!open_file(name.c_str(), AccessRead, &handle) ||
        !read_file(handle, buffer, sizeof buffer, &transferred)) {
        return "";
    }
    return std::string(buffer, transferred);
}

// In a session of its own, with a controlling terminal or none: the text
// moved off descriptor 0, then handle 0's device information as the exit
// code, once the text was read by its name.
[[noreturn]] void exit_with_keys_information(bool with_terminal) {
    setsid();
    if (with_terminal) {
        take_a_controlling_terminal();
    }
    put_text_on_standard_input("the text\n");
    choose_standard_input_as_text();
    move_text_off_standard_input();
    start_handles();
    if (read_text_by_its_name() != "the text\n") {
        _exit(TextNotRead);
    }
    uint16_t information = 0;
    get_device_information(StandardInput, &information);
    _exit(information);
}

TEST(StandardInputTextDeathTest, TheKeysTerminalIsConsoleInput) {
    EXPECT_EXIT(exit_with_keys_information(true), testing::ExitedWithCode(TerminalInformation), "");
}

TEST(StandardInputTextDeathTest, WithoutATerminalTheKeysAreNoConsoleInput) {
    EXPECT_EXIT(exit_with_keys_information(false), testing::ExitedWithCode(DeviceIsCharacterDevice),
                "");
}

} // namespace
