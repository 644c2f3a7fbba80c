#include "platform/posix/terminal/view.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/posix/console/console.hpp"
#include "platform/posix/console/screen.hpp"
#include "platform/posix/terminal/terminal.hpp"

#define ESC "\x1b"

namespace {

// The view on a pseudo-terminal of a given size; what it sends is read from
// the other side.
class TerminalViewTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios settings;
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
        resize(25, 80);
        reset_screen(TextMode);
        reset_console();
        set_view_terminal(slave);
    }

    void TearDown() override {
        set_view_terminal(-1);
        close(master);
        close(slave);
    }

    void resize(unsigned short rows, unsigned short columns) {
        winsize size = {rows, columns, 0, 0};
        ioctl(slave, TIOCSWINSZ, &size);
    }

    void write_console(const std::string &bytes) {
        console_write(bytes.data(), bytes.size());
        console_flush();
    }

    std::string drawn() {
        draw_screen();
        std::string bytes;
        char buffer[4096];
        pollfd ready = {master, POLLIN, 0};
        while (poll(&ready, 1, 20) > 0) {
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return bytes;
    }

    int master = -1, slave = -1;
};

TEST_F(TerminalViewTest, FirstDrawClearsTheTerminalThenOnlyChangesAreSent) {
    write_console("hello" ESC "[3;1Hworld");
    EXPECT_EQ(drawn(), ESC "[0m" ESC "[H" ESC "[2J" ESC "[1;1Hhello" ESC "[3;1Hworld" ESC "[3;6H");
    write_console(ESC "[1;2Ha");
    EXPECT_EQ(drawn(), ESC "[1;2Ha" ESC "[1;3H");
    EXPECT_EQ(drawn(), "") << "nothing changed, nothing sent";
    redraw_screen();
    EXPECT_NE(drawn().find(ESC "[2J"), std::string::npos)
        << "a redraw starts from a clear terminal";
}

TEST_F(TerminalViewTest, ColoursAreSentAsTheCellsChangeThem) {
    drawn();
    write_console(ESC "[1;33;44mab" ESC "[0;5;31mc" ESC "[0md");
    EXPECT_EQ(drawn(), ESC "[1;1H" ESC "[0;93;44mab" ESC "[0;31;40;5mc" ESC "[0md" ESC "[1;5H");
}

TEST_F(TerminalViewTest, AWideCharacterIsFollowedByAnExplicitMove) {
    drawn();
    write_console("\xe4\xb8\xad|");
    EXPECT_EQ(drawn(), ESC "[1;1H\xe4\xb8\xad" ESC "[3G|" ESC "[1;4H");
}

TEST_F(TerminalViewTest, ASmallTerminalGetsTheScreenCut) {
    resize(10, 20);
    set_view_terminal(-1);
    set_view_terminal(slave);
    std::string lines;
    for (int row = 1; row <= 25; ++row) {
        lines += std::string(30, 'a' + row % 26) + "\n\r";
    }
    write_console(lines);
    std::string sent = drawn();
    EXPECT_NE(sent.find(ESC "[10;1H" + std::string(20, 'a' + 11)), std::string::npos);
    EXPECT_EQ(sent.find(ESC "[11;"), std::string::npos) << "no row below the terminal";
    EXPECT_EQ(sent.find(std::string(21, 'a' + 11)), std::string::npos) << "no column beyond it";
}

TEST_F(TerminalViewTest, TheBellRingsOncePerDraw) {
    drawn();
    write_console("\a\a\a");
    EXPECT_EQ(drawn(), "\a" ESC "[1;1H");
}

} // namespace
