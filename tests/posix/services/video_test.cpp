#include "platform/posix/console/console_device.hpp"
#include "platform/posix/services/handles.hpp"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include "platform/posix/terminal/terminal.hpp"
#include "tests/posix/console/screen_text.hpp"

namespace {

// Handle 1 refers to the null device, so that nothing is drawn: the BIOS
// writes the DOS screen all the same.
class VideoTest : public testing::Test {
  protected:
    void SetUp() override {
        start_handles();
        Handle null_device;
        ASSERT_TRUE(create_file("nul", 0, &null_device));
        ASSERT_TRUE(force_duplicate_handle(null_device, StandardOutput));
        reset_screen(TextMode);
        reset_console();
    }
};

TEST_F(VideoTest, SettingTheModeClearsTheScreen) {
    write_teletype('x', 0x07);
    set_video_mode(get_video_mode());
    EXPECT_EQ(get_video_mode(), TextMode);
    EXPECT_EQ(screen_row(0), "");
    EXPECT_EQ(DosScreen.row, 0);
    EXPECT_EQ(DosScreen.column, 0);
}

TEST_F(VideoTest, CharacterWithAttributeLeavesTheCursor) {
    set_cursor_position(4, 9);
    write_character_with_attribute('\x01', 0x1E);
    EXPECT_EQ(screen_row(4), "         ☺");
    EXPECT_EQ(screen_attribute(4, 9), 0x1E);
    EXPECT_EQ(DosScreen.column, 9);
}

TEST_F(VideoTest, TeletypeKeepsTheCellColoursAndActsOnControls) {
    set_cursor_position(4, 9);
    write_character_with_attribute(' ', 0x1E);
    write_teletype('A', 0x07);
    EXPECT_EQ(screen_attribute(4, 9), 0x1E);
    EXPECT_EQ(DosScreen.column, 10);
    write_teletype('\r', 0x07);
    write_teletype('\b', 0x07);
    EXPECT_EQ(DosScreen.column, 0);
    write_teletype('\a', 0x07);
    EXPECT_TRUE(DosScreen.bell);
    EXPECT_EQ(screen_row(4), "         A");
}

TEST_F(VideoTest, LastColumnWrapsAndLastRowScrolls) {
    set_cursor_position(0, 0);
    write_teletype('t', 0x07);
    set_cursor_position(24, 79);
    write_teletype('\x7f', 0x07);
    EXPECT_EQ(screen_row(23), std::string(79, ' ') + "⌂");
    EXPECT_EQ(DosScreen.row, 24);
    EXPECT_EQ(DosScreen.column, 0);
    write_teletype('\n', 0x07);
    EXPECT_EQ(screen_row(22), std::string(79, ' ') + "⌂");
}

TEST_F(VideoTest, NothingIsWrittenOffTheScreen) {
    set_cursor_position(255, 3);
    write_character_with_attribute('x', 0x07);
    write_teletype('y', 0x07);
    for (int row = 0; row < ScreenRows; ++row) {
        EXPECT_EQ(screen_row(row), "");
    }
}

// Display output to a terminal is the DOS console's: what was written there
// before a BIOS call is on the screen before what the call writes.
TEST_F(VideoTest, WhatTheConsoleWasGivenComesBeforeTheBios) {
    int master, slave;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    Handle terminal, saved;
    ASSERT_TRUE(create_file(ttyname(slave), 0, &terminal));
    ASSERT_TRUE(duplicate_handle(StandardOutput, &saved));
    ASSERT_TRUE(force_duplicate_handle(terminal, StandardOutput));
    display_output('a');
    display_output('b');
    write_teletype('X', 0x07);
    EXPECT_EQ(screen_row(0), "abX");
    ASSERT_TRUE(force_duplicate_handle(saved, StandardOutput));
    set_view_terminal(-1);
    close(master);
    close(slave);
}

} // namespace
