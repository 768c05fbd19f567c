// The wall strip: which texture row lands on which screen row, against the
// closed form row(k) = 0 for k = 0, (k * H - 1) / (2h) after, for strip row
// k on screen row 100 - h + k; clipping to the frame; nothing outside the
// strip's own column.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "display/video.h"
#include "render/guarded_frame.h"
#include "render/wall_strip.h"

namespace {

// Draws single wall strips with vertical_texture and reads the pixels back. A StripTexture stores
// each row's number as its colour, so a screen pixel names the texture row it came from.
// vertical_texture is handed no frame, so a GuardedFrame filled with blank has to exist before
// each call. One parameterised test holds the whole column against expected_row; the tests after
// it pin hand-worked rows, edge columns, columns out of range and a huge half height.
constexpr std::uint8_t blank = 0xEE;
// Like blank (238), this lies above 199, the highest row number stored by a texture here, so an
// unpainted pixel, a neighbouring column and a real row can't be confused.
constexpr std::uint8_t other_column = 250;
constexpr int tex_width = 3, tex_col = 1;
constexpr int screen_col = 7;

// A texture whose column tex_col holds its row number (row 0 is colour 0)
// and whose other columns hold other_column.
struct StripTexture {
    explicit StripTexture(int height) : pixels(tex_width * height, other_column) {
        for (int r = 0; r < height; ++r) pixels[r * tex_width + tex_col] = static_cast<std::uint8_t>(r);
        // tex points into pixels and wall at tex, so a copy of this struct would still refer to
        // the original's members; the tests build it in place.
        tex = {tex_width, static_cast<std::int16_t>(height), pixels.data()};
        wall = {0, 0, 1, 0, 0, 0, &tex};
    }
    std::vector<std::uint8_t> pixels;
    Texture tex;
    Wall wall;
};

// Returns -1 where the strip does not reach, which no colour can equal. With h zero or negative
// that is every screen row.
int expected_row(int h, int texture_height, int screen_row) {
    int k = screen_row - (100 - h);
    if (k < 0 || k >= 2 * h) return -1;
    // Taking one off drops an exact multiple to the row before: with h = 2 and H = 4, k = 1, 2, 3
    // give 3/4 = 0, 7/4 = 1, 11/4 = 2, so texture row 3 is not shown.
    return k == 0 ? 0 : (k * texture_height - 1) / (2 * h);
}

// Every byte outside screen_col is still blank.
void expect_other_columns_blank(const GuardedFrame& frame, int column) {
    // Counted first and expected once, so a stray fill gives one failure, not one for each pixel.
    // A column of -1 matches no x and checks the whole frame.
    int changed = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (x != column && frame.at(x, y) != blank) ++changed;
    EXPECT_EQ(changed, 0);
}

struct StripCase {
    int half_height, texture_height;
};

std::ostream& operator<<(std::ostream& os, const StripCase& c) {
    return os << "half height " << c.half_height << ", " << c.texture_height << " rows";
}

class VerticalTexture : public testing::TestWithParam<StripCase> {};

TEST_P(VerticalTexture, FollowsTheClosedForm) {
    const auto [h, H] = GetParam();
    StripTexture t(H);
    GuardedFrame frame(blank);
    vertical_texture(screen_col, static_cast<std::int16_t>(h), &t.wall, tex_col);
    for (int y = 0; y < screen_height; ++y) {
        int want = expected_row(h, H, y);
        if (want < 0) {
            EXPECT_EQ(frame.at(screen_col, y), blank) << "row " << y;
        } else {
            EXPECT_EQ(frame.at(screen_col, y), want) << "row " << y;
        }
    }
    expect_other_columns_blank(frame, screen_col);
}

// Half heights 0 and -3 draw nothing, 100 covers screen rows 0 to 199 exactly, and from 101 on the
// strip is clipped at both ends.
INSTANTIATE_TEST_SUITE_P(Sizes, VerticalTexture,
                         testing::Values(StripCase{0, 4}, StripCase{-3, 4}, StripCase{1, 1}, StripCase{1, 64},
                                         StripCase{2, 4}, StripCase{3, 200}, StripCase{37, 5}, StripCase{99, 64},
                                         StripCase{100, 64}, StripCase{100, 200}, StripCase{101, 7}, StripCase{150, 64},
                                         StripCase{150, 200}, StripCase{299, 200}, StripCase{299, 1}));

TEST(VerticalTextureRows, SmallStrips) {
    {
        StripTexture t(4);
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 2, &t.wall, tex_col);
        EXPECT_EQ(frame.at(screen_col, 97), blank);
        EXPECT_EQ(frame.at(screen_col, 98), 0);   // colour 0 is drawn
        EXPECT_EQ(frame.at(screen_col, 99), 0);
        EXPECT_EQ(frame.at(screen_col, 100), 1);
        EXPECT_EQ(frame.at(screen_col, 101), 2);
        EXPECT_EQ(frame.at(screen_col, 102), blank);
    }
    {
        StripTexture t(64);
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 1, &t.wall, tex_col);
        EXPECT_EQ(frame.at(screen_col, 98), blank);
        EXPECT_EQ(frame.at(screen_col, 99), 0);
        // Here k = 1, so (64 - 1) / 2 = 31.
        EXPECT_EQ(frame.at(screen_col, 100), 31);
        EXPECT_EQ(frame.at(screen_col, 101), blank);
    }
}

TEST(VerticalTextureRows, TallStripsStayAligned) {
    StripTexture t(64);
    {
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 100, &t.wall, tex_col);
        EXPECT_EQ(frame.at(screen_col, 0), 0);
        EXPECT_EQ(frame.at(screen_col, 199), (199 * 64 - 1) / 200);
    }
    {
        // Screen row 0 is strip row 50: the 50 rows above were stepped.
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 150, &t.wall, tex_col);
        EXPECT_EQ(frame.at(screen_col, 0), (50 * 64 - 1) / 300);
        EXPECT_EQ(frame.at(screen_col, 0), 10);
    }
}

TEST(VerticalTextureBounds, FrameEdgeColumns) {
    StripTexture t(8);
    for (int column : {0, 319}) {
        GuardedFrame frame(blank);
        vertical_texture(static_cast<std::int16_t>(column), 4, &t.wall, tex_col);
        EXPECT_EQ(frame.at(column, 96), 0);
        EXPECT_EQ(frame.at(column, 103), (7 * 8 - 1) / 8);
        expect_other_columns_blank(frame, column);
    }
}

TEST(VerticalTextureBounds, OutOfRangeColumnsDrawNothing) {
    StripTexture t(8);
    for (int column : {-1, 320, 32767, -32768}) {
        GuardedFrame frame(blank);
        vertical_texture(static_cast<std::int16_t>(column), 50, &t.wall, tex_col);
        expect_other_columns_blank(frame, -1);
    }
    for (int tc : {-1, tex_width, 32767}) {
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 50, &t.wall, static_cast<std::int16_t>(tc));
        expect_other_columns_blank(frame, -1);
    }
    {
        // Last texture column: read, and nothing beyond the block.
        GuardedFrame frame(blank);
        vertical_texture(screen_col, 50, &t.wall, tex_width - 1);
        EXPECT_EQ(frame.at(screen_col, 100), other_column);
    }
}

TEST(VerticalTextureBounds, HugeHalfHeightStaysInTheTexture) {
    StripTexture t(200);
    GuardedFrame frame(blank);
    vertical_texture(screen_col, 32767, &t.wall, tex_col);
    // Blank is 238 and other_column 250, so a value under 200 also shows that the row was painted,
    // and from tex_col.
    for (int y = 0; y < screen_height; ++y) EXPECT_LT(frame.at(screen_col, y), 200) << y;
    expect_other_columns_blank(frame, screen_col);
}

}   // namespace
