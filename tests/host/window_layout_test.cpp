// Where the picture lands in the window and the size of the whole-factor
// copy taken before the linear pass.
#include <gtest/gtest.h>

#include "platform/host/present/window_layout.h"

namespace {

struct LayoutCase {
    const char* name;
    int out_w, out_h;
    bool square, integer;
    // The largest texture side the renderer takes; the rows with 0 are not cut by it.
    int max_texture;
    PictureLayout want;
};

// A fit takes the largest 4:3 (or 320:200) area, centres it and rounds down: 1080 high gives 1440
// wide, and (1920 - 1440) / 2 = 240 on the left. The factors are whole multiples of 320 and 200
// inside that area, at least 1: 1440 / 320 = 4.5 gives 4, 1080 / 200 = 5.4 gives 5. With textures
// up to 1024, 9 and 10 are cut to 3 and 5, as 960 and 1000 still fit.
const LayoutCase layout_cases[] = {
    {"640x480 exactly 4:3", 640, 480, false, false, 0, {0, 0, 640, 480, true, 2, 2}},
    {"1920x1080 bars left and right", 1920, 1080, false, false, 0, {240, 0, 1440, 1080, true, 4, 5}},
    {"800x800 bars above and below", 800, 800, false, false, 0, {0, 100, 800, 600, true, 2, 3}},
    {"1023x767 rounds down", 1023, 767, false, false, 0, {0, 0, 1023, 767, true, 3, 3}},
    {"square pixels 1920x1080", 1920, 1080, true, false, 0, {96, 0, 1728, 1080, true, 5, 5}},
    {"smaller than the picture", 300, 200, false, false, 0, {17, 0, 266, 200, true, 1, 1}},
    {"renderer's texture limit", 3840, 2160, false, false, 1024, {480, 0, 2880, 2160, true, 3, 5}},
    {"integer 1920x1080", 1920, 1080, false, true, 0, {320, 60, 1280, 960, false, 1, 1}},
    {"integer square 1920x1080", 1920, 1080, true, true, 0, {160, 40, 1600, 1000, false, 1, 1}},
    {"integer 640x479 is one multiple", 640, 479, false, true, 0, {160, 119, 320, 240, false, 1, 1}},
    {"integer but too small: fit", 300, 200, false, true, 0, {17, 0, 266, 200, true, 1, 1}},
};

TEST(PictureLayout, Cases) {
    for (const LayoutCase& c : layout_cases) {
        PictureLayout l = picture_layout(c.out_w, c.out_h, c.square, c.integer, c.max_texture);
        EXPECT_EQ(l.x, c.want.x) << c.name;
        EXPECT_EQ(l.y, c.want.y) << c.name;
        EXPECT_EQ(l.width, c.want.width) << c.name;
        EXPECT_EQ(l.height, c.want.height) << c.name;
        EXPECT_EQ(l.sharp, c.want.sharp) << c.name;
        // An integer layout needs no whole-factor copy, so the 1, 1 in those rows is not compared.
        if (c.want.sharp) {
            EXPECT_EQ(l.factor_x, c.want.factor_x) << c.name;
            EXPECT_EQ(l.factor_y, c.want.factor_y) << c.name;
        }
    }
}

// A window with no area still has to give a picture of at least one pixel and factors of 1, so
// none of these sizes is zero.
TEST(PictureLayout, DegenerateOutputStaysInside) {
    PictureLayout l = picture_layout(0, 0, false, false);
    EXPECT_GE(l.width, 1);
    EXPECT_GE(l.height, 1);
    EXPECT_EQ(l.factor_x, 1);
    EXPECT_EQ(l.factor_y, 1);
}

TEST(WindowSize, ScaleAndDesktopFit) {
    struct Case {
        int scale;
        bool square;
        int desk_w, desk_h, w, h;
    };
    // Scale 0 picks the largest whole multiple within 80% of the desktop. A scale given by number
    // is held to the full desktop instead: 9 on 1920x1080 becomes 4, since 1080 / 240 = 4.5. One
    // is the least in both cases, even where it does not fit.
    const Case cases[] = {
        {3, false, 1920, 1080, 960, 720},
        {2, true, 1920, 1080, 640, 400},
        {0, false, 1920, 1080, 960, 720},   // 80%: 1536 x 864 holds three times 320x240
        {0, false, 2560, 1440, 1280, 960},
        {0, true, 1920, 1080, 1280, 800},
        {0, false, 640, 480, 320, 240},   // never below one
        {9, false, 1920, 1080, 1280, 960},   // beyond the desktop: cut to the most that fits it
        {16, true, 1920, 1080, 1600, 1000},
        {2, false, 300, 200, 320, 240},   // a desktop smaller than one: one all the same
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        int n = window_size(c.scale, c.square, c.desk_w, c.desk_h, w, h);
        EXPECT_EQ(w, n * 320) << c.scale;
        EXPECT_EQ(w, c.w) << c.scale << " on " << c.desk_w << "x" << c.desk_h;
        EXPECT_EQ(h, c.h) << c.scale << " on " << c.desk_w << "x" << c.desk_h;
    }
}

TEST(WindowSize, TheRememberedSizeReadsBack) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    // The limits are inclusive: width 320 to 16384, height from 200. Spaces, a capital X, a sign
    // or a missing number refuse the whole text.
    const Case cases[] = {
        {"800x600", true, 800, 600},    {"320x200", true, 320, 200}, {"16384x16384", true, 16384, 16384},
        {"319x200", false, 0, 0},       {"800x199", false, 0, 0},    {"16385x600", false, 0, 0},
        {"800 x 600", false, 0, 0},     {"800X600", false, 0, 0},    {"x600", false, 0, 0},
        {"800x", false, 0, 0},          {"-800x600", false, 0, 0},   {"", false, 0, 0},
        {"99999999999x1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Refused text must leave both at 0, so 800x199 may not hand back its valid width alone.
        int w = 0, h = 0;
        EXPECT_EQ(parse_window_size(c.text, w, h), c.ok) << c.text;
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

// The pointer over the picture as a mouse driver reports it in mode 13h:
// x 0 to 639, y 0 to 199, wherever the picture is drawn, clamped at its edges.
TEST(MouseOnPicture, WindowPointsAsTheDriverReportsThem) {
    struct Case {
        const char* name;
        int x, y, window_w, window_h, output_w, output_h;
        std::uint16_t want_x, want_y;
    };
    // Window points are first scaled to the drawable, then taken relative to the picture. In the
    // high DPI row x 250 becomes 500; the picture starts at 233 and is 533 wide, so (500 - 233) *
    // 640 / 533 gives 320.
    const Case cases[] = {
        {"top left of a 640x480 window", 0, 0, 640, 480, 640, 480, 0, 0},
        {"the middle", 320, 240, 640, 480, 640, 480, 320, 100},
        {"bottom right", 639, 479, 640, 480, 640, 480, 639, 199},
        {"the left bar of 1000x400", 100, 200, 1000, 400, 1000, 400, 0, 100},
        {"the picture's left edge after a resize", 233, 0, 1000, 400, 1000, 400, 0, 0},
        {"the right bar", 990, 399, 1000, 400, 1000, 400, 639, 199},
        {"high DPI: a window half the drawable", 250, 100, 500, 200, 1000, 400, 320, 100},
        {"outside the window", -50, 900, 640, 480, 640, 480, 0, 199},
    };
    for (const Case& c : cases) {
        PictureLayout l = picture_layout(c.output_w, c.output_h, false, false);
        // Outside both ranges, so a coordinate left unwritten fails the comparison.
        std::uint16_t x = 0xBEEF, y = 0xBEEF;
        mouse_on_picture(c.x, c.y, c.window_w, c.window_h, c.output_w, c.output_h, l, x, y);
        EXPECT_EQ(x, c.want_x) << c.name;
        EXPECT_EQ(y, c.want_y) << c.name;
    }
}

}   // namespace
