#include "platform/posix/layer.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

struct AttributeCase {
    uint8_t attribute;
    const char *sequence;
};

const AttributeCase AttributeCases[] = {
    {0x07, "\x1b[0;37;40m"},   // light grey on black
    {0x1E, "\x1b[0;93;44m"},   // yellow (bright brown) on blue
    {0x4F, "\x1b[0;97;41m"},   // white on red
    {0x70, "\x1b[0;30;47m"},   // black on light grey
    {0x25, "\x1b[0;35;42m"},   // magenta on green
    {0x63, "\x1b[0;36;43m"},   // cyan on brown
    {0x8A, "\x1b[0;92;40;5m"}, // bright green, blinking
};

TEST(VideoTest, AttributesBecomeAnsiColours) {
    for (const AttributeCase &c : AttributeCases) {
        char out[AttributeSequenceSize];
        EXPECT_EQ(std::string(out, attribute_sequence(c.attribute, out)), c.sequence)
            << int(c.attribute);
    }
}

// Handle 1 on a pseudo-terminal; what the BIOS calls send is read from its
// other side.
class VideoOnTerminalTest : public testing::Test {
  protected:
    void SetUp() override {
        start_handles();
        start_interrupts();
        char name[64];
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios settings;
        tcgetattr(slave, &settings);
        cfmakeraw(&settings);
        tcsetattr(slave, TCSANOW, &settings);
        Handle terminal;
        ASSERT_TRUE(open_file(name, 1, &terminal));
        ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
        ASSERT_TRUE(force_duplicate_handle(terminal, StandardOutput));
        ASSERT_TRUE(close_file(terminal));
    }

    void TearDown() override {
        force_duplicate_handle(saved, StandardOutput);
        close(master);
        close(slave);
    }

    std::string received() {
        std::string bytes;
        char buffer[256];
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
    Handle saved = 0;
};

TEST_F(VideoOnTerminalTest, RendersTheTextScreen) {
    set_video_mode(get_video_mode());
    EXPECT_EQ(get_video_mode(), 3);
    EXPECT_EQ(received(), "\x1b[0m\x1b[2J\x1b[H");
    set_cursor_position(4, 9);
    EXPECT_EQ(received(), "\x1b[5;10H");
    // A control byte is shown as its glyph; the cursor stays.
    write_character_with_attribute('\x01', 0x1E);
    EXPECT_EQ(received(), "\x1b[0;93;44m\u263A\x1b[m\x1b[5;10H");
    // Teletype output keeps the colours of the cell and advances.
    write_teletype('A', 0x07);
    EXPECT_EQ(received(), "\x1b[0;93;44mA\x1b[m\x1b[5;11H");
    write_teletype('\r', 0x07);
    EXPECT_EQ(received(), "\x1b[5;1H");
    write_teletype('\b', 0x07);
    EXPECT_EQ(received(), "\x1b[5;1H");
    write_teletype('\a', 0x07);
    EXPECT_EQ(received(), "\a");
    // The last column wraps, the last row scrolls.
    set_cursor_position(24, 79);
    received();
    write_teletype('\x7f', 0x07);
    EXPECT_EQ(received(), "\x1b[0;37;40m\u2302\x1b[m\x1b[S\x1b[25;1H");
    write_teletype('\n', 0x07);
    EXPECT_EQ(received(), "\x1b[S\x1b[25;1H");
}

} // namespace
