#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "extras/hud_font.h"
#include "extras/race.h"

namespace {

TEST(Hud, TheLinesOfTheDisplay) {
    struct Case { double speed; std::size_t lap; unsigned long long frames; std::vector<unsigned long long> laps;
                  HudText text; };
    const Case cases[] = {
        {0.0, 1, 1, {}, {"LAP 1 0:00.05", "LAST -:--.--", "BEST -:--.--", "SPEED 0%"}},
        {1.0, 3, 60, {69, 61}, {"LAP 3 0:03.29", "LAST 0:03.35", "BEST 0:03.35", "SPEED 100%"}},
        {-0.254, 4, 0, {61, 69, 70}, {"LAP 4 0:00.00", "LAST 0:03.84", "BEST 0:03.35", "SPEED -25%"}},
    };
    for (const Case& c : cases) {
        HudText t = hud_text(c.speed, c.lap, c.frames, c.laps);
        EXPECT_EQ(t.lap, c.text.lap);
        EXPECT_EQ(t.last, c.text.last);
        EXPECT_EQ(t.best, c.text.best);
        EXPECT_EQ(t.speed, c.text.speed);
    }
}

// The font pixels lit in a picture of one glyph, as rows of '#' and '.'.
std::vector<std::string> drawn(char c, int scale) {
    const int w = 5 * scale, h = 7 * scale;
    std::vector<std::uint8_t> pixels(w * h, 99);
    draw_hud_text(pixels.data(), w, h, 0, 0, scale, std::string(1, c));
    std::vector<std::string> rows;
    for (int y = 0; y < h; y += scale) {
        std::string row;
        for (int x = 0; x < w; x += scale) {
            // Every pixel of a font pixel alike.
            for (int i = 0; i < scale * scale; ++i)
                EXPECT_EQ(pixels[(y + i / scale) * w + x + i % scale], pixels[y * w + x]);
            std::uint8_t p = pixels[y * w + x];
            row += p == 15 ? '#' : p == 0 ? ',' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Hud, GlyphsWhiteWithAShadowAtAnyScale) {
    const std::vector<std::string> seven{"###..", ".,#,.", "..#,.", ".#.,.", ".#,..", "..,..", "....."};
    for (int scale : {1, 3}) EXPECT_EQ(drawn('7', scale), seven) << scale;
    // Not in the font: nothing.
    EXPECT_EQ(drawn('~', 1), std::vector<std::string>(7, "....."));
}

TEST(Hud, LinesOnTheLeftFromTheTopRowGivenSpeedOnTheRight) {
    HudText text = hud_text(1.0, 2, 30, {60});
    for (int top : {3, 13}) {
        std::vector<std::uint8_t> pixels(640 * 400, 99);
        draw_hud(pixels.data(), 640, 400, text, top);
        int first = -1, last = -1, right = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                if (pixels[y * 640 + x] == 99) continue;
                if (x < 320 && first < 0) first = y;
                if (x < 320) last = y;
                if (x >= 320) right = std::max(right, x);
            }
        EXPECT_EQ(first, 2 * top) << top;                            // a font pixel is 2 x 2
        EXPECT_EQ(last, 2 * (top + 2 * hud_line_step + 5) + 1) << top;   // the third line's shadow
        EXPECT_EQ(right, 2 * (320 - 3) - 1) << top;                    // the speed's shadow, 3 from the edge
    }
}

TEST(Hud, ClippedToThePicture) {
    std::vector<std::uint8_t> pixels(8 * 4, 99);
    draw_hud_text(pixels.data(), 8, 4, -2, -1, 1, "LAP 1");
    draw_hud_text(pixels.data(), 8, 4, 6, 2, 2, "88");
    EXPECT_EQ(pixels.size(), 32u);   // under the sanitizers: nothing written outside
    EXPECT_EQ(hud_text_width("LAP 1"), 19);
    EXPECT_EQ(hud_text_width(""), 0);
}

}  // namespace
