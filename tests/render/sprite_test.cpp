// Sprites: the billboard's size, place, clipping and depth test, checked
// pixel by pixel against source index(i) = 0 for i = 0, (i * source - 1) /
// size after, on sprites whose pixels name their own column or row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "display/video.h"
#include "maths/trig.h"
#include "render/guarded_frame.h"
#include "render/intersect.h"
#include "render/sprite.h"

namespace {

constexpr std::uint8_t blank = 0xEE;

struct Sprite {
    Sprite(int w, int h) : pixels(w * h, 0), tex{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), nullptr} {
        tex.pixels = pixels.data();
    }
    void set(int x, int y, std::uint8_t v) { pixels[y * tex.width + x] = v; }
    std::vector<std::uint8_t> pixels;
    Texture tex;
};

// 45 x 65 like a hoverpad frame; each pixel holds its column + 1 or row + 1.
Sprite column_coded() {
    Sprite s(45, 65);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 45; ++x) s.set(x, y, static_cast<std::uint8_t>(x + 1));
    return s;
}
Sprite row_coded() {
    Sprite s(45, 65);
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 45; ++x) s.set(x, y, static_cast<std::uint8_t>(y + 1));
    return s;
}

int source_index(int i, int source, int size) { return i == 0 ? 0 : (i * source - 1) / size; }

std::vector<double> far_depths() { return std::vector<double>(320, 1000.0); }

int changed_pixels(const GuardedFrame& frame) {
    int n = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) n += frame.at(x, y) != blank;
    return n;
}

struct Placement {
    const char* name;
    Camera camera;
    double x, y, drop, scale;
    int x0, w, y0, hh;   // where the whole sprite lies, before clipping
};

std::ostream& operator<<(std::ostream& os, const Placement& p) { return os << p.name; }

class ScaledSprite : public testing::TestWithParam<Placement> {
protected:
    // Draws the coded sprite and checks every pixel of the frame: inside the
    // visible part of the rectangle the source pixel that belongs there,
    // outside it nothing. hidden columns must stay blank.
    void check(bool by_column, const std::vector<double>& depths, const std::vector<int>& hidden = {}) {
        const Placement& p = GetParam();
        Sprite s = by_column ? column_coded() : row_coded();
        Camera camera = p.camera;
        std::vector<double> depth_row = depths;
        GuardedFrame frame(blank);
        draw_scaled_texmap(&s.tex, &camera, p.x, p.y, p.drop, p.scale, depth_row.data());
        int wrong = 0;
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                bool inside = x >= p.x0 && x < p.x0 + p.w && y >= p.y0 && y < p.y0 + p.hh;
                for (int h : hidden) inside = inside && x != h;
                int want = blank;
                if (inside) want = 1 + (by_column ? source_index(x - p.x0, 45, p.w) : source_index(y - p.y0, 65, p.hh));
                if (frame.at(x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(frame.at(x, y)) << ", want " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_P(ScaledSprite, ColumnsMapOntoTheSource) { check(true, far_depths()); }
TEST_P(ScaledSprite, RowsMapOntoTheSource) { check(false, far_depths()); }

std::string placement_name(const testing::TestParamInfo<Placement>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Placements, ScaledSprite,
                         testing::Values(
                             // 60 x 86 with its top on the horizon: columns 130-189, rows 100-185.
                             Placement{"ahead_at_3", {0, 0, 0}, 0, 3, 130, 4, 130, 60, 100, 86},
                             // Seen 29.1 degrees off the view axis: 145 columns from the centre.
                             Placement{"clipped_left", {0, 0, 29.1}, 0, 3, 130, 4, -15, 60, 100, 86},
                             Placement{"clipped_right", {0, 0, -29.1}, 0, 3, 130, 4, 275, 60, 100, 86},
                             // Distance 1: 180 x 260, running off the bottom; with no drop, off the top.
                             Placement{"clipped_bottom", {0, 0, 0}, 0, 1, 130, 4, 70, 180, 100, 260},
                             Placement{"clipped_top", {0, 0, 0}, 0, 1, 0, 4, 70, 180, -30, 260},
                             Placement{"camera_facing_x", {10, 5, 90}, 13, 5, 130, 4, 130, 60, 100, 86},
                             Placement{"nearest_allowed", {0, 0, 0}, 0, 0.5, 130, 4, -20, 360, 100, 520}),
                         placement_name);

// Equal depth hides a column, a hair more shows it, and a hidden column is
// still stepped so its neighbours keep their source columns.
class ScaledSpriteDepth : public ScaledSprite {};
TEST_P(ScaledSpriteDepth, EqualDepthHides) {
    std::vector<double> depths = far_depths();
    depths[130] = 2.0;
    depths[160] = 3.0;   // the sprite's own depth, c * d = 1 * 3
    depths[161] = std::nextafter(3.0, 4.0);
    depths[189] = 3.0;
    check(true, depths, {130, 160, 189});
}
INSTANTIATE_TEST_SUITE_P(Ahead, ScaledSpriteDepth,
                         testing::Values(Placement{"ahead_at_3", {0, 0, 0}, 0, 3, 130, 4, 130, 60, 100, 86}),
                         placement_name);

TEST(ScaledSpriteLimits, NothingDrawn) {
    struct Case {
        const char* name;
        double x, y;
    } cases[] = {
        {"behind", 0, -3},
        {"beside", 3, 0},
        {"too_near", 0, 0.49},
        {"too_far_for_a_column", 0, 200},   // w = 0
        {"off_the_right", 3 * cr_sin(80 * 0.017453), 3 * cr_cos(80 * 0.017453)},
        {"off_the_left", -3 * cr_sin(80 * 0.017453), 3 * cr_cos(80 * 0.017453)},
        {"at_the_camera", 0, 0},
    };
    for (const auto& c : cases) {
        Sprite s = column_coded();
        Camera camera{0, 0, 0};
        std::vector<double> depths = far_depths();
        GuardedFrame frame(blank);
        draw_scaled_texmap(&s.tex, &camera, c.x, c.y, 130, 4, depths.data());
        EXPECT_EQ(changed_pixels(frame), 0) << c.name;
    }
}

TEST(ScaledSpriteLimits, NoRowsDrawsNothing) {
    Sprite s(100, 1);   // 80 columns at distance 5, but 0 rows
    for (int x = 0; x < 100; ++x) s.set(x, 0, 7);
    Camera camera{0, 0, 0};
    std::vector<double> depths = far_depths();
    GuardedFrame frame(blank);
    draw_scaled_texmap(&s.tex, &camera, 0, 5, 130, 4, depths.data());
    EXPECT_EQ(changed_pixels(frame), 0);
}

// c = 0.1 exactly is drawn, a hair less is not. At 84 degrees off the axis a
// sprite only reaches the screen when it is huge, hence the scale.
TEST(ScaledSpriteLimits, CosineBoundIncluded) {
    const double x_at_bound = std::sqrt(99.0);
    ASSERT_EQ(distance(0, 0, x_at_bound, 1), 10.0);
    for (bool at_bound : {true, false}) {
        Sprite s = column_coded();
        Camera camera{0, 0, 0};
        std::vector<double> depths = far_depths();
        GuardedFrame frame(blank);
        double x = at_bound ? x_at_bound : x_at_bound + 1e-6;
        draw_scaled_texmap(&s.tex, &camera, x, 1, 130, 400, depths.data());
        if (at_bound) EXPECT_EQ(changed_pixels(frame), screen_width * screen_height);
        else EXPECT_EQ(changed_pixels(frame), 0);
    }
}

TEST(ScaledSpriteLimits, TransparentPixelsKeepTheFrame) {
    Sprite s = column_coded();
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 45; ++x)
            if ((x + y) % 2) s.set(x, y, 0);
    Camera camera{0, 0, 0};
    std::vector<double> depths = far_depths();
    GuardedFrame frame(blank);
    draw_scaled_texmap(&s.tex, &camera, 0, 1, 130, 4, depths.data());   // 180 x 260, scale 4
    // Screen offsets 1 to 4 show source 0, 5 to 8 source 1.
    EXPECT_EQ(frame.at(70, 100), 1);   // source (0, 0)
    EXPECT_EQ(frame.at(75, 100), blank);   // source (1, 0), transparent
    EXPECT_EQ(frame.at(75, 105), 2);   // source (1, 1)
}

TEST(DrawTexmap, CopiesAllButZero) {
    Sprite s(3, 2);
    const std::uint8_t px[6] = {1, 0, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) s.pixels[i] = px[i];
    GuardedFrame frame(blank);
    draw_texmap(&s.tex, 10, 20);
    EXPECT_EQ(frame.at(10, 20), 1);
    EXPECT_EQ(frame.at(11, 20), blank);
    EXPECT_EQ(frame.at(12, 20), 3);
    EXPECT_EQ(frame.at(10, 21), 4);
    EXPECT_EQ(frame.at(11, 21), 5);
    EXPECT_EQ(frame.at(12, 21), 6);
    EXPECT_EQ(changed_pixels(frame), 5);
}

TEST(DrawTexmap, WhollyInsideOrNotAtAll) {
    Sprite s(3, 2);
    std::fill(s.pixels.begin(), s.pixels.end(), 9);
    struct Case {
        int x, y, drawn;
    } cases[] = {
        {0, 0, 6},  {317, 0, 6}, {0, 198, 6}, {317, 198, 6},     {318, 0, 0},
        {-1, 0, 0}, {0, 199, 0}, {0, -1, 0},  {32767, 32767, 0},
    };
    for (const auto& c : cases) {
        GuardedFrame frame(blank);
        draw_texmap(&s.tex, static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        EXPECT_EQ(changed_pixels(frame), c.drawn) << c.x << ", " << c.y;
    }
}

}   // namespace
