// The sharper and wider view against the game's own frame: at detail 1 the
// same picture, bit for bit, over the pinned drives; at detail N the same
// scene N times as sharp; the middle of a widescreen view the narrow one.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/track.h"
#include "drive.h"
#include "extras/wide_view.h"
#include "support/scratch_dir.h"

namespace {

Game game;

class PinnedDrive : public testing::TestWithParam<Drive> {};

TEST_P(PinnedDrive, AtDetailOneEveryFrameIsTheGamesOwn) {
    WideView view;
    size_wide_view(&view, 1, 0);
    unsigned long long differing = 0;
    unsigned long long frames =
        run_drive(GetParam(), &game, [&](const Game& g, const Screen& screen, unsigned long long frame) {
            draw_wide_view(&view, &g, g.player);
            ASSERT_EQ(view.width * view.height, 64000);
            if (std::memcmp(view.pixels.data(), screen.pixels, 64000) != 0 && differing++ < 3)
                ADD_FAILURE() << "frame " << frame << " differs";
            for (int c = 0; c < 320; ++c)
                if (view.depth_row[c] != g.depth_row[c] && differing++ < 3)
                    ADD_FAILURE() << "frame " << frame << " depth of column " << c;
        });
    EXPECT_GT(frames, 250u);
    EXPECT_EQ(differing, 0u);
}

// The middle 320 N columns of a widescreen view are the narrow view's.
TEST_P(PinnedDrive, WidescreenAddsColumnsBesideTheSameView) {
    WideView narrow, wide;
    size_wide_view(&narrow, 2, 0);
    size_wide_view(&wide, 2, side_columns(16.0 / 9.0 * 1.2, 2));
    ASSERT_EQ(wide.width, 640 + 2 * 107);
    unsigned long long differing = 0;
    run_drive(GetParam(), &game, [&](const Game& g, const Screen&, unsigned long long frame) {
        if (frame % 25 != 0) return;
        draw_wide_view(&narrow, &g, g.player);
        draw_wide_view(&wide, &g, g.player);
        for (int r = 0; r < narrow.height; ++r)
            if (std::memcmp(narrow.pixels.data() + r * narrow.width, wide.pixels.data() + r * wide.width + wide.side,
                            narrow.width) != 0 &&
                differing++ < 3)
                ADD_FAILURE() << "frame " << frame << " row " << r;
    });
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Views, PinnedDrive, testing::Values(default_drive, big_drive),
                         [](const testing::TestParamInfo<Drive>& p) { return std::string(p.param.name); });

// The game's own frame at each detail, and the drawing that views it:
// nothing of the game's state changes.
TEST(WideView, LeavesTheGameAsItWas) {
    WideView view;
    size_wide_view(&view, 3, 40);
    run_drive(default_drive, &game, [&](const Game& g, const Screen& screen, unsigned long long frame) {
        if (frame % 60 != 0) return;
        Game before;
        std::memcpy(&before, &g, sizeof before);
        std::vector<Wall> walls(g.walls, g.walls + num_walls);
        std::uint8_t frame_before[64000];
        std::memcpy(frame_before, screen.pixels, sizeof frame_before);
        draw_wide_view(&view, &g, g.player);
        EXPECT_EQ(std::memcmp(&before, &g, sizeof before), 0) << frame;
        EXPECT_EQ(std::memcmp(walls.data(), g.walls, walls.size() * sizeof(Wall)), 0) << frame;
        EXPECT_EQ(std::memcmp(frame_before, screen.pixels, sizeof frame_before), 0) << frame;
    });
}

// A track of one wall straight ahead: the strip and the hoverpad N times
// the game's size, at N times the game's rows and columns.
TEST(WideView, DetailScalesTheHoverpadAndKeepsTexelsSquare) {
    run_drive(default_drive, &game, [](const Game& g, const Screen&, unsigned long long frame) {
        if (frame != 1) return;
        // No walls: the hoverpad alone, 3.0 ahead of the camera on the axis.
        std::int16_t walls = num_walls;
        num_walls = 0;
        Player start{0.0, 1.0, 0.0, 0.0, 0.0};
        struct Box {
            int left, right, top, bottom;
        };
        Box one{};
        for (int n = 1; n <= 8; ++n) {
            WideView view;
            size_wide_view(&view, n, 0);
            draw_wide_view(&view, &g, start);
            ASSERT_EQ(view.width, 320 * n);
            ASSERT_EQ(view.height, 200 * n);
            Box box{view.width, -1, view.height, -1};
            for (int r = 0; r < view.height; ++r)
                for (int c = 0; c < view.width; ++c) {
                    std::uint8_t sky_or_ground = r < 100 * n ? 16 : 2;
                    if (view.pixels[r * view.width + c] == sky_or_ground) continue;
                    box = Box{std::min(box.left, c), std::max(box.right, c), std::min(box.top, r),
                              std::max(box.bottom, r)};
                }
            if (n == 1) one = box;
            // A texel of the game's hoverpad is n x n pixels here, give or
            // take the stepping's rounding.
            EXPECT_EQ(box.top, 100 * n) << n;
            EXPECT_NEAR(box.left, n * one.left, n) << n;
            EXPECT_NEAR(box.right, n * one.right + n - 1, n) << n;
            EXPECT_NEAR(box.bottom, n * one.bottom + n - 1, n) << n;
            EXPECT_EQ(view.depth_row[160 * n], 1000.0) << n;
        }
        num_walls = walls;
    });
}

// A wall across the view: its strip N times as tall in the middle column,
// each texel of it N rows.
TEST(WideView, DetailScalesTheWallStrip) {
    run_drive(default_drive, &game, [](const Game& g, const Screen&, unsigned long long frame) {
        if (frame != 1) return;
        Player start{0.0, 1.0, 0.0, 0.0, 0.0};
        WideView one;
        size_wide_view(&one, 1, 0);
        draw_wide_view(&one, &g, start);
        for (int n = 2; n <= 4; ++n) {
            WideView view;
            size_wide_view(&view, n, 0);
            draw_wide_view(&view, &g, start);
            // The column just left of the hoverpad, in both pictures.
            double d1 = one.depth_row[100], dn = view.depth_row[100 * n];
            EXPECT_EQ(d1, dn) << n;   // the same ray, the same wall
            int rows1 = 0, rowsn = 0;
            for (int r = 0; r < one.height; ++r) rows1 += one.pixels[r * one.width + 100] != (r < 100 ? 16 : 2);
            for (int r = 0; r < view.height; ++r)
                rowsn += view.pixels[r * view.width + 100 * n] != (r < 100 * n ? 16 : 2);
            EXPECT_NEAR(rowsn, n * rows1, 2 * n) << n;
        }
    });
}

TEST(WideView, SideColumnsForAShape) {
    EXPECT_EQ(side_columns(1.6, 1), 0);   // the screen's own shape
    EXPECT_EQ(side_columns(1.2, 4), 0);   // narrower: nothing taken away
    EXPECT_EQ(side_columns(16.0 / 9.0 * 1.2, 1), 53);
    EXPECT_EQ(side_columns(16.0 / 9.0 * 1.2, 4), 213);
    EXPECT_EQ(side_columns(1000.0, 2), 560);   // at most 88 degrees from the axis
    EXPECT_EQ(side_columns(0.0 / 0.0, 1), 0);
}

}   // namespace
