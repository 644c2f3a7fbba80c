#include "platform/posix/terminal/view.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/posix/console/console_device.hpp"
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
    EXPECT_EQ(drawn(), ESC "[0m" ESC "[H" ESC "[2J" ESC "[1Hhello" ESC "[3Hworld" ESC "[3;6H");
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
    EXPECT_EQ(drawn(), ESC "[1H" ESC "[93;44mab" ESC "[31;40;5mc" ESC "[md" ESC "[1;5H");
}

// Terminals count some characters' columns otherwise than leaf: a column
// move follows those, so that the rest of the row stays in place.
TEST_F(TerminalViewTest, AColumnMoveFollowsACharacterOnlyWhereTerminalsCountItOtherwise) {
    const struct {
        const char *text, *sent;
    } cases[] = {
        {"\xe4\xb8\xad|", "\xe4\xb8\xad|"},                         // an ideograph
        {"\xe3\x81\x8b\xed\x95\x9c|", "\xe3\x81\x8b\xed\x95\x9c|"}, // kana, Hangul
        {"\xef\xbc\xa1|", "\xef\xbc\xa1|"},                         // a fullwidth letter
        {"\xf0\x9f\x98\x80|", "\xf0\x9f\x98\x80" ESC "[3G|"}, // an emoji, wide since Unicode 9
        {"\xe2\x8c\x9a|", "\xe2\x8c\x9a" ESC "[3G|"},         // a watch, the same
        {"\xe9\xbe\xa6|", "\xe9\xbe\xa6" ESC "[3G|"},         // an ideograph of Unicode 4.1
        {"e\xcc\x81|", "e\xcc\x81" ESC "[2G|"},               // a letter and its mark
        {"\xe2\x95\x90\xc3\xa9|", "\xe2\x95\x90\xc3\xa9|"},   // one column wide
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        reset_screen(TextMode);
        redraw_screen();
        drawn();
        write_console(c.text);
        std::string sent = drawn();
        EXPECT_EQ(sent.substr(0, sent.rfind(ESC)), ESC "[1H" + std::string(c.sent));
    }
}

TEST_F(TerminalViewTest, TheBlanksThatEndARowAreErasedWhereThatIsShorter) {
    write_console("abcdefghij\r\nabcdef");
    drawn();
    write_console(ESC "[1;3H" ESC "[K" ESC "[2;4H" ESC "[K");
    EXPECT_EQ(drawn(), ESC "[1;3H" ESC "[K" ESC "[2;4H   " ESC "[2;4H")
        << "eight blanks erased, three drawn";
}

TEST_F(TerminalViewTest, BlanksInColoursAreDrawnNotErased) {
    write_console(ESC "[44mabcdefghij");
    drawn();
    write_console(ESC "[1;3H" ESC "[K");
    EXPECT_EQ(drawn(), ESC "[1;3H" ESC "[37;44m" + std::string(78, ' ') + ESC "[m" ESC "[1;3H")
        << "the console erased in blue, to the end of the row";
}

TEST_F(TerminalViewTest, AScreenMostlyErasedIsErasedWhole) {
    std::string rows;
    for (int row = 0; row < 24; ++row) {
        rows += "a row of text that the next screen does not have\r\n";
    }
    write_console(rows);
    drawn();
    write_console(ESC "[2Jleft");
    EXPECT_EQ(drawn(), ESC "[2J" ESC "[1Hleft" ESC "[1;5H");
    write_console("\r\nand one row more");
    EXPECT_EQ(drawn(), ESC "[2Hand one row more" ESC "[2;17H") << "a row is drawn over";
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
    EXPECT_NE(sent.find(ESC "[10H" + std::string(20, 'a' + 11)), std::string::npos);
    EXPECT_EQ(sent.find(ESC "[11"), std::string::npos) << "no row below the terminal";
    EXPECT_EQ(sent.find(std::string(21, 'a' + 11)), std::string::npos) << "no column beyond it";
}

TEST_F(TerminalViewTest, TheBellRingsOncePerDraw) {
    drawn();
    write_console("\a\a\a");
    EXPECT_EQ(drawn(), "\a" ESC "[1H");
}

} // namespace
