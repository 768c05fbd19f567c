#include <gtest/gtest.h>

#include <vector>

#include "platform/host/present/fps_overlay.h"
#include "platform/host/present/hud_font.h"

namespace {

TEST(FpsOverlay, TheText) {
    EXPECT_EQ(fps_text(59.94, 18.2065), "60 FPS  GAME 18.2");
    EXPECT_EQ(fps_text(0, 0), "0 FPS  GAME 0.0");
}

// The race display's glyphs on a black box a margin in from the corner,
// grown with the picture, clipped to it; the rest of the picture as it was.
TEST(FpsOverlay, GlyphsInTheCornerAtAnySize) {
    for (int unit : {1, 4}) {
        int w = 320 * unit, h = 200 * unit, m = corner_margin * unit;
        std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h, 7), want(p.size(), 0);
        draw_corner_text(p.data(), w, h, "A");
        draw_hud_text(want.data(), w, h, corner_margin + 1, corner_margin + 1, unit, "A");
        const int box_w = (hud_text_width("A") + 3) * unit, box_h = corner_box_height * unit;
        for (int y = 0; y < box_h; ++y)
            for (int x = 0; x < box_w; ++x)
                ASSERT_EQ(p[(m + y) * w + m + x], want[(m + y) * w + m + x]) << unit << " " << x << "," << y;
        EXPECT_EQ(p[(m + 2 * unit) * w + m + unit], 15);   // the A's second row: its left lit
        EXPECT_EQ(p[0], 7);   // the margin
        EXPECT_EQ(p[(m - 1) * w + m], 7);
        EXPECT_EQ(p[m * w + m], 0);   // the border
        EXPECT_EQ(p[(m + box_h) * w + m], 7);   // below the box
        EXPECT_EQ(p[m * w + m + box_w], 7);   // beside it
    }
    std::vector<std::uint8_t> tiny(16 * 4, 7);
    draw_corner_text(tiny.data(), 16, 4, "A LONG TEXT IN A TINY PICTURE");   // clipped, no overrun
    EXPECT_EQ(tiny[2 * 16 + 2], 0);
}

// The text goes over a copy: the hook's picture stays as it was, and the
// copy is no longer the drawing its serial names (a host would take it for
// the picture it showed last and leave the new text out).
TEST(FpsOverlay, TextOverACopyIsADrawingOfItsOwn) {
    std::vector<std::uint8_t> pixels(320 * 200, 7), copy;
    const Picture drawn{pixels.data(), 320, 200, nullptr, 41};
    const Picture with_text = with_corner_text(drawn, "60 FPS", copy);
    EXPECT_EQ(with_text.serial, 0u);
    EXPECT_EQ(with_text.pixels, copy.data());
    EXPECT_EQ(with_text.width, 320);
    EXPECT_NE(copy, pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(320 * 200, 7), pixels);
}

}   // namespace
