// The DOS console: text to standard output, and in mode 13h the same text
// drawn at the cursor in 8x8 cells, 40 by 25, white on black.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/font8x8.h"
#include "platform/pc/machine.h"
#include "platform/pc/pc.h"

namespace {

// The cell at (column, row), counted from 1, holds the glyph of c.
bool cell_shows(int column, int row, char c) {
    // The table starts at the space, so c must be 32 or more: 'L' (76) is entry 44.
    const std::uint8_t* glyph = font8x8[c - 32];
    // The cell's top left pixel: cell (3, 2) starts 1 * 8 * 320 + 2 * 8 = 2576 bytes in.
    const std::uint8_t* at = pc_video_memory + (row - 1) * 8 * 320 + (column - 1) * 8;
    // Bit 7 of a glyph row is its leftmost pixel. Clear bits must be 0 as well as set bits 15, so
    // leftovers of an earlier character fail the check.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (at[y * 320 + x] != ((glyph[y] & (0x80 >> x)) ? 15 : 0)) return false;
    return true;
}

class Console : public testing::Test {
protected:
    // The tests count on the cursor starting at (1, 1) and on a blank picture.
    void SetUp() override {
        machine_reset();
        pc_set_video_mode(0x13);
    }
    // Returns what reached standard output; the drawing stays in video memory for cell_shows.
    // Captures don't nest, so this must not be called while a test has one open.
    std::string printed(const char* text) {
        testing::internal::CaptureStdout();
        pc_printf("%s", text);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Console, TextGoesToStandardOutputAndOnTheScreenAtTheCursor) {
    EXPECT_EQ(printed("Loading textures "), "Loading textures ");
    EXPECT_TRUE(cell_shows(1, 1, 'L'));
    EXPECT_TRUE(cell_shows(17, 1, ' '));
    pc_gotoxy(3, 2);
    printed("ab");
    EXPECT_TRUE(cell_shows(3, 2, 'a'));
    EXPECT_TRUE(cell_shows(4, 2, 'b'));
    EXPECT_EQ(machine().cursor_column, 5);
}

TEST_F(Console, LinesWrapAtFortyColumnsAndTheScreenScrolls) {
    // The first 40 fill row 1 and the last goes to column 1 of row 2.
    printed(std::string(41, 'x').c_str());
    EXPECT_TRUE(cell_shows(40, 1, 'x'));
    EXPECT_TRUE(cell_shows(1, 2, 'x'));
    pc_gotoxy(1, 25);
    // There is no row below 25, so the newline scrolls the picture and leaves the cursor on row
    // 25, now blank.
    printed("z\n");
    EXPECT_EQ(machine().cursor_row, 25);
    EXPECT_TRUE(cell_shows(1, 24, 'z'));   // moved up a row
    EXPECT_TRUE(cell_shows(1, 25, ' '));
}

TEST_F(Console, CursorPlacesAreClampedToTheScreen) {
    pc_gotoxy(0, 99);
    EXPECT_EQ(machine().cursor_column, 1);
    EXPECT_EQ(machine().cursor_row, 25);
    pc_gotoxy(41, -3);
    EXPECT_EQ(machine().cursor_column, 40);
    EXPECT_EQ(machine().cursor_row, 1);
}

TEST_F(Console, TextModeIsNotDrawn) {
    pc_set_video_mode(0x03);
    EXPECT_EQ(printed("Couldn't open track"), "Couldn't open track");
    // 320 * 200 bytes, the whole mode 13h picture; ASSERT stops at the first drawn one.
    for (unsigned i = 0; i < 64000; ++i) ASSERT_EQ(pc_video_memory[i], 0) << i;
}

TEST_F(Console, TeletypeDrawsOnTheScreenOnly) {
    testing::internal::CaptureStdout();
    pc_bios_teletype("Esc");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(cell_shows(1, 1, 'E'));
    EXPECT_TRUE(cell_shows(3, 1, 'c'));
}

TEST_F(Console, ALineLeftOpenIsEndedOnce) {
    printed("Couldn't open track");
    // The capture starts after the text, so it holds just the newline that ends the line. The
    // second call finds the line already ended.
    testing::internal::CaptureStdout();
    console_end_line();
    console_end_line();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
    printed("done\n");
    testing::internal::CaptureStdout();
    console_end_line();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A host's own line (a screenshot's name) never lands on the end of the game's.
TEST_F(Console, AHostsLineStartsOnALineOfItsOwn) {
    printed("Couldn't open track");
    testing::internal::CaptureStdout();
    console_host_line("screenshot: hoverpad-0001.png");
    console_host_line("screenshot: hoverpad-0002.png");
    console_end_line();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nscreenshot: hoverpad-0001.png\nscreenshot: hoverpad-0002.png\n");
}

}   // namespace
