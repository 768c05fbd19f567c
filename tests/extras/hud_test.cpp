/*
 * Checks the display in two stages: hud_text turns a HudState into strings, and draw_hud and
 * draw_hud_text put strings into 8-bit pictures as colour indices. The drawing tests first fill
 * the picture with 99, an index the display does not draw with, so whatever differs from 99
 * afterwards was drawn. Positions are worked out in font pixels and multiplied by the scale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "extras/race.h"
#include "platform/host/present/hud_font.h"

namespace {

TEST(Hud, TheLinesOfTheDisplay) {
    struct Case {
        HudState state;
        HudText text;
    };
    // Leaves the gap and note fields at their defaults, so a case shows neither unless it sets
    // them itself.
    auto state = [](double speed, std::size_t lap, int laps, unsigned long long frames, unsigned long long last,
                    unsigned long long best) {
        HudState s;
        s.speed = speed, s.lap = lap, s.laps = laps, s.lap_frames = frames, s.last = last, s.best = best;
        return s;
    };
    // The copies are taken before behind gets its gap, so each starts with none.
    HudState behind = state(1.0, 3, 0, 2, 61, 58), ahead = behind, both = behind, flashing = behind;
    behind.gap_shown = true, behind.gap = 8;   // 8 frames: 0.439 s, cut to 0.43
    // A gap is cut towards zero on this side as well: 6 frames are about 0.3296 s, shown as -0.32.
    ahead.gap_shown = true, ahead.gap = -6;
    // A gap of 0 is still shown, as +0.00, because gap_shown decides and not the value.
    both.gap_shown = true, both.gap = 0, both.new_best = true;
    HudState waiting = state(0.5, 1, 0, 10, 0, 0);
    waiting.no_ghost = true;
    flashing.new_best = true, flashing.no_ghost = true;   // the new best says more
    HudState long_gap = behind;
    long_gap.gap = -2000;   // over a minute ahead: seconds all the same
    // A laps of 0 leaves the total out, giving LAP 3, where 3 gives LAP 2/3. A last or best of 0
    // frames means there is none yet and comes out as dashes.
    const Case cases[] = {
        {state(0.0, 1, 0, 1, 0, 0), {"LAP 1 0:00.05", "LAST -:--.--", "BEST -:--.--", "SPEED 0%", "", ""}},
        // A best kept before this run's laps is the best shown.
        {state(1.0, 3, 0, 60, 61, 58), {"LAP 3 0:03.29", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "", ""}},
        {state(-0.254, 2, 3, 0, 70, 70), {"LAP 2/3 0:00.00", "LAST 0:03.84", "BEST 0:03.84", "SPEED -25%", "", ""}},
        {behind, {"LAP 3 0:00.10", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "+0.43", ""}},
        {ahead, {"LAP 3 0:00.10", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "-0.32", ""}},
        {both, {"LAP 3 0:00.10", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "+0.00", "NEW BEST"}},
        {long_gap, {"LAP 3 0:00.10", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "-109.85", ""}},
        {waiting, {"LAP 1 0:00.54", "LAST -:--.--", "BEST -:--.--", "SPEED 50%", "", "NO GHOST YET"}},
        {flashing, {"LAP 3 0:00.10", "LAST 0:03.35", "BEST 0:03.18", "SPEED 100%", "", "NEW BEST"}},
    };
    for (const Case& c : cases) {
        HudText t = hud_text(c.state);
        EXPECT_EQ(t.lap, c.text.lap);
        EXPECT_EQ(t.last, c.text.last);
        EXPECT_EQ(t.best, c.text.best);
        EXPECT_EQ(t.speed, c.text.speed);
        EXPECT_EQ(t.gap, c.text.gap) << c.text.lap;
        EXPECT_EQ(t.note, c.text.note) << c.text.lap;
    }
}

// The gap and the note in the middle of the top rows, in their colours.
TEST(Hud, TheGapAndTheNoteInTheMiddle) {
    // The gap text stays "-0.30" in both passes, so the colour checked below can only follow the
    // ahead argument, not the sign.
    HudText text{"LAP 1 0:00.00", "LAST -:--.--", "BEST -:--.--", "SPEED 0%", "-0.30", "NEW BEST"};
    for (bool ahead : {true, false}) {
        std::vector<std::uint8_t> pixels(320 * 200, 99);
        draw_hud(pixels.data(), 320, 200, text, 3, ahead);
        int left = 320, right = -1, colours[256] = {};
        // This window takes in the middle of the top rows and leaves out the lap lines at the left
        // edge and the speed at the right.
        for (int y = 0; y < 24; ++y)
            for (int x = 100; x < 220; ++x) {
                std::uint8_t p = pixels[y * 320 + x];
                if (p == 99) continue;
                ++colours[p];
                left = std::min(left, x), right = std::max(right, x);
            }
        // NEW BEST is wider than the gap, so it alone sets both extremes.
        EXPECT_EQ(left, 160 - hud_text_width("NEW BEST") / 2);
        EXPECT_EQ(right, 160 - hud_text_width("NEW BEST") / 2 + hud_text_width("NEW BEST"));   // its shadow
        EXPECT_GT(colours[14], 0);   // NEW BEST in yellow
        EXPECT_GT(colours[ahead ? 10 : 12], 0) << ahead;   // green ahead, red behind
        EXPECT_EQ(colours[ahead ? 12 : 10], 0) << ahead;
    }
}

// The font pixels lit in a picture of one glyph, as rows of '#' and '.'.
std::vector<std::string> drawn(char c, int scale) {
    // A glyph of 3 x 5 font pixels with its shadow fills 4 x 6, which leaves a blank column and
    // row to show any spill.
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
            // 15 is the glyph and 0 its shadow; the untouched 99 becomes '.'.
            row += p == 15 ? '#' : p == 0 ? ',' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Hud, GlyphsWhiteWithAShadowAtAnyScale) {
    // The shadow is the glyph moved one right and one down, and the glyph wins where they meet:
    // the top bar's shadow covers columns 1 to 3 of the second row, but column 2 stays '#'.
    const std::vector<std::string> seven{"###..", ".,#,.", "..#,.", ".#.,.", ".#,..", "..,..", "....."};
    for (int scale : {1, 3}) EXPECT_EQ(drawn('7', scale), seven) << scale;
    // Not in the font: nothing.
    EXPECT_EQ(drawn('~', 1), std::vector<std::string>(7, "....."));
}

TEST(Hud, LinesOnTheLeftFromTheTopRowGivenSpeedOnTheRight) {
    HudState state;
    state.speed = 1.0, state.lap = 2, state.lap_frames = 30, state.last = state.best = 60;
    HudText text = hud_text(state);
    for (int top : {3, 13}) {
        std::vector<std::uint8_t> pixels(640 * 400, 99);
        draw_hud(pixels.data(), 640, 400, text, top);
        int first = -1, last = -1, right = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                if (pixels[y * 640 + x] == 99) continue;
                // Rows are scanned downwards, so first keeps the topmost drawn row while last is
                // overwritten until the lowest.
                if (x < 320 && first < 0) first = y;
                if (x < 320) last = y;
                if (x >= 320) right = std::max(right, x);
            }
        EXPECT_EQ(first, 2 * top) << top;   // a font pixel is 2 x 2
        // The third line starts two steps below top, its glyph takes rows 0 to 4 and the shadow
        // reaches row 5; the final 1 is the lower half of that doubled row.
        EXPECT_EQ(last, 2 * (top + 2 * hud_line_step + 5) + 1) << top;   // the third line's shadow
        // Of 320 font columns the last 3 stay free, so the shadow ends in column 316, whose
        // right-hand pixel is 633.
        EXPECT_EQ(right, 2 * (320 - 3) - 1) << top;   // the speed's shadow, 3 from the edge
    }
}

TEST(Hud, ClippedToThePicture) {
    std::vector<std::uint8_t> pixels(8 * 4, 99);
    draw_hud_text(pixels.data(), 8, 4, -2, -1, 1, "LAP 1");
    // At scale 2 a glyph is 6 pixels wide, so from (6, 2) it runs off the right and the bottom;
    // the text before it also crosses the left and top edges.
    draw_hud_text(pixels.data(), 8, 4, 6, 2, 2, "88");
    EXPECT_EQ(pixels.size(), 32u);   // under the sanitizers: nothing written outside
    // Five glyphs of 3 and four gaps of 1 make 19; no gap follows the last glyph, and empty text
    // must give 0 rather than -1.
    EXPECT_EQ(hud_text_width("LAP 1"), 19);
    EXPECT_EQ(hud_text_width(""), 0);
}

}   // namespace
