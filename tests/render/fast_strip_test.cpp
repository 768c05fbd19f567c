// The fast wall strips against the stepping loop they replace, bit for bit:
// texture_strip against texture_strip_stepped in pictures of several
// horizons and both strides (rows and a column-major column), the
// spilling column's strips against it too, and the
// game's vertical_texture against vertical_texture_stepped, on every half
// height a view makes and every texture height up to 256, on the heights
// where the 16-bit accumulator nears and passes its wrap, and at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "display/video.h"
#include "render/guarded_frame.h"
#include "render/wall_strip.h"
#include "render/wall_strip_stepped.h"

namespace {

// A texture of distinct-ish bytes, so a row or column off by one shows.
struct NoisyTexture {
    NoisyTexture(int width, int height) : pixels(static_cast<std::size_t>(std::max(1, width * height))) {
        std::uint32_t x = 0x9E3779B9u ^ static_cast<std::uint32_t>(width * 7919 + height);
        for (auto& p : pixels) {
            x = x * 1664525u + 1013904223u;
            p = static_cast<std::uint8_t>(x >> 24);
        }
        tex = {static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), pixels.data()};
        wall = {0, 0, 1, 0, 0, 0, &tex};
    }
    std::vector<std::uint8_t> pixels;
    Texture tex;
    Wall wall;
};

struct Strip {
    int horizon, half_height, tex_width, tex_height, tex_column;
};

// Both strips drawn into a guarded column buffer, as rows `pitch` apart.
void expect_same_strip(const Strip& s, long pitch) {
    NoisyTexture t(s.tex_width, s.tex_height);
    const long rows = 2L * s.horizon, guard = 64;
    const std::size_t size = static_cast<std::size_t>(rows * pitch + 2 * guard);
    std::vector<std::uint8_t> fast(size, 0xEE), stepped(size, 0xEE);
    int a = texture_strip(fast.data() + guard, pitch, s.horizon, s.half_height, &t.tex, s.tex_column);
    int b = texture_strip_stepped(stepped.data() + guard, pitch, s.horizon, s.half_height, &t.tex, s.tex_column);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(fast == stepped) << "horizon " << s.horizon << ", half height " << s.half_height << ", texture "
                                 << s.tex_width << "x" << s.tex_height << " column " << s.tex_column << ", pitch "
                                 << pitch;
    if (pitch != 1) return;
    // Down a spilling column: the strip's rows the same, nothing above them,
    // nothing beyond the spare bytes after them.
    std::vector<std::uint8_t> spilt(size, 0xEE);
    EXPECT_EQ(texture_strip_column(spilt.data() + guard, s.horizon, s.half_height, &t.tex, s.tex_column), b);
    const long first = guard + s.horizon - b, end = guard + s.horizon + b;
    const long spill_end = b > 0 ? end + column_strip_spill : end;
    int wrong = 0;
    for (long i = 0; i < static_cast<long>(size); ++i)
        if (i < end || i >= spill_end) wrong += spilt[i] != (i >= first && i < end ? stepped[i] : 0xEE);
    EXPECT_EQ(wrong, 0) << "spilling column: horizon " << s.horizon << ", half height " << s.half_height << ", texture "
                        << s.tex_width << "x" << s.tex_height << " column " << s.tex_column;
}

TEST(FastStrip, EdgeSizesInEveryPicture) {
    for (int horizon : {1, 2, 100, 400, 800})
        for (int tex_height : {1, 2, 3, 7, 64, 65, 199, 200, 255, 1000})
            for (int h : {1, 2, 3, horizon - 1, horizon, horizon + 1, 2 * horizon, tex_height / 2, tex_height,
                          tex_height + 1, 2 * tex_height, 3 * horizon + 7, 4000, 32767})
                for (long pitch : {1L, 3L})
                    if (h >= 1) expect_same_strip({horizon, h, 3, tex_height, 1}, pitch);
}

TEST(FastStrip, NothingForHalfHeightsOfZeroOrLessOrColumnsOutside) {
    for (Strip s : {Strip{100, 0, 3, 8, 1}, Strip{100, -5, 3, 8, 1}, Strip{100, 40, 3, 8, -1}, Strip{100, 40, 3, 8, 3},
                    Strip{100, 40, 3, 0, 1}, Strip{100, 40, 3, -4, 1}})
        expect_same_strip(s, 2);
}

TEST(FastStrip, RandomStrips) {
    std::mt19937 rng(23);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 3000; ++n) {
        int horizon = pick(0, 3) == 0 ? pick(1, 10) : pick(50, 800);
        int tex_height = pick(0, 2) == 0 ? pick(1, 8) : pick(1, 400);
        int h = pick(0, 3) == 0 ? pick(1, 20) : pick(1, 3 * horizon);
        int width = pick(1, 5);
        expect_same_strip({horizon, h, width, tex_height, pick(0, width - 1)}, pick(0, 1) ? 1 : width + 1);
    }
}

// The game's frame drawn by both: the whole frame compared, guarded, or
// (for the many cases) its one column in a plain frame.
void expect_same_column(int column, int h, int tex_height, bool whole_frame, int tex_width = 4) {
    NoisyTexture t(tex_width, tex_height);
    const auto c = static_cast<std::int16_t>(column), hh = static_cast<std::int16_t>(h);
    const auto tc = static_cast<std::int16_t>(column % tex_width);
    if (whole_frame) {
        std::vector<std::uint8_t> stepped;
        {
            GuardedFrame frame(0xEE);
            vertical_texture_stepped(c, hh, &t.wall, tc);
            stepped.assign(double_buffer, double_buffer + frame_size);
        }
        GuardedFrame frame(0xEE);
        vertical_texture(c, hh, &t.wall, tc);
        EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), double_buffer))
            << "half height " << h << ", texture height " << tex_height;
        return;
    }
    static std::vector<std::uint8_t> frames[2] = {std::vector<std::uint8_t>(frame_size, 0xEE),
                                                  std::vector<std::uint8_t>(frame_size, 0xEE)};
    std::uint8_t* saved = double_buffer;
    double_buffer = frames[0].data();
    vertical_texture_stepped(c, hh, &t.wall, tc);
    double_buffer = frames[1].data();
    vertical_texture(c, hh, &t.wall, tc);
    double_buffer = saved;
    int wrong = 0;
    for (int y = 0; y < screen_height; ++y) {
        const int at = y * screen_width + column;
        wrong += frames[0][at] != frames[1][at];
        frames[0][at] = frames[1][at] = 0xEE;
    }
    EXPECT_EQ(wrong, 0) << "half height " << h << ", texture height " << tex_height;
}

TEST(FastStrip, GameStripsOfEveryViewHeight) {
    // to_int16(300 / D) for 1 < D < 1000: 0 to 299; every texture height to
    // 256: the first 16 sizes by tables, the others by runs.
    clear_strip_tables();
    for (int H = 1; H <= 256; ++H)
        for (int h = -1; h <= 300; ++h) expect_same_column(H % 320, h, H, false);
    // The tables of the default content's size, made afresh and used again.
    for (int pass = 0; pass < 2; ++pass) {
        clear_strip_tables();
        for (int h = -1; h <= 300; ++h) expect_same_column(100, h, 64, false, 64);
        for (int h = 300; h >= -1; --h) expect_same_column(101, h, 64, false, 64);
    }
}

TEST(FastStrip, GameStripsWhereTheAccumulatorWraps) {
    // 2 h + H at and past 32767, where the stepping's 16 bits wrap.
    for (int H : {1, 64, 200, 32767})
        for (int h : {16383 - H / 2 - 1, 16383 - H / 2, 16383 - H / 2 + 1, 16384 - H / 2, 20000, 32767})
            if (h >= 0 && h <= 32767) expect_same_column(160, h, H, true);
    for (int column : {0, 319}) expect_same_column(column, 150, 64, true);
}

}   // namespace
