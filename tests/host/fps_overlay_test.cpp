#include <gtest/gtest.h>

#include <vector>

#include "platform/host/present/fps_overlay.h"
#include "platform/pc/font8x8.h"

namespace {

TEST(FpsOverlay, TheText) {
    EXPECT_EQ(fps_text(59.94, 18.2065), "60 fps, game 18.2");
    EXPECT_EQ(fps_text(0, 0), "0 fps, game 0.0");
}

// The glyphs, a font pixel of black around them, the box a margin in from
// the corner, grown with the picture, clipped to it; the rest of the
// picture as it was.
TEST(FpsOverlay, GlyphsInTheCornerAtAnySize) {
    for (int unit : {1, 4}) {
        int w = 320 * unit, h = 200 * unit, m = corner_margin * unit;
        std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h, 7);
        draw_corner_text(p.data(), w, h, "A");
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                int want = (font8x8['A' - 32][gy] >> (7 - gx)) & 1 ? 15 : 0;
                ASSERT_EQ(p[(m + (gy + 1) * unit) * w + m + (gx + 1) * unit], want) << unit << " " << gx << "," << gy;
            }
        EXPECT_EQ(p[0], 7);                                   // the margin
        EXPECT_EQ(p[(m - 1) * w + m], 7);
        EXPECT_EQ(p[m * w + m], 0);                           // the border
        EXPECT_EQ(p[(m + 10 * unit - 1) * w + m + 10 * unit - 1], 0);
        EXPECT_EQ(p[(m + 10 * unit) * w + m], 7);             // below the box
        EXPECT_EQ(p[m * w + m + 10 * unit], 7);               // beside it
    }
    std::vector<std::uint8_t> tiny(16 * 4, 7);
    draw_corner_text(tiny.data(), 16, 4, "a long text in a tiny picture");   // clipped, no overrun
    EXPECT_EQ(tiny[2 * 16 + 2], 0);
}

}  // namespace
