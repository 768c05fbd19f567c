// The view step on hand-built walls: the camera, which wall each column
// shows and how tall, the depth row, the texture column, the hoverpad frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "assets/track.h"
#include "common/loaded_wall.h"
#include "display/video.h"
#include "game/game.h"
#include "game/view.h"
#include "maths/trig.h"
#include "render/guarded_frame.h"


namespace {

// Places walls at known distances, runs view_step and compares the pixels, the depth row and the
// camera with values worked out by hand. The fixture paints sky over the top 100 rows and ground
// over the rest, and gives textures and sprites colours that tell which source a pixel came from.
// Walls go in through add_wall, which also refreshes the game's wall index, so a test that sets
// num_walls to 0 must add a wall before the next view_step. The last tests call the wall search
// and the texture repeat directly, out to values where doubles lose whole numbers.
constexpr std::uint8_t sky = 16, ground = 2;
constexpr std::uint8_t near_colour = 70, far_colour = 80;
constexpr std::uint8_t first_sprite_colour = 200;   // frame k is 200 + k

// Owns the pixels that tex points to. Moving a Picture keeps the vector's buffer and so the
// pointer, which lets sprites_ grow; a copy's tex would still point into the original.
struct Picture {
    Picture(int w, int h) : pixels(w * h), tex{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), nullptr} {
        tex.pixels = pixels.data();
    }
    std::vector<std::uint8_t> pixels;
    Texture tex;
};

class ViewTest : public testing::Test {
protected:
    ViewTest() : game_(std::make_unique<Game>()), frame_(0), rows_(4, 64), columns_(64, 8), near_(1, 1), far_(1, 1) {
        std::memset(double_buffer, sky, 32000);
        std::memset(double_buffer + 32000, ground, 32000);
        // One texture has a colour a row and the other a colour a column, so a drawn pixel tells
        // which texture row or column was sampled.
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 4; ++c) rows_.pixels[r * 4 + c] = static_cast<std::uint8_t>(50 + r);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 64; ++c) columns_.pixels[r * 64 + c] = static_cast<std::uint8_t>(120 + c);
        near_.pixels[0] = near_colour;
        far_.pixels[0] = far_colour;
        for (int k = 0; k < hoverpad_frames; ++k) {
            sprites_.emplace_back(45, 65);
            std::fill(sprites_[k].pixels.begin(), sprites_[k].pixels.end(), first_sprite_colour + k);
            game_->sprite_frames[k] = sprites_[k].tex;
        }
        // At rest at (0, 1) facing +y: the camera stands at (0, -2).
        game_->player = {0.0, 1.0, 0.0, 0.0, 0.0};
        // walls_ has its full 256 entries from the start and is not resized, so this pointer holds
        // for the whole test.
        game_->walls = walls_.data();
        num_walls = 0;
    }
    // num_walls is a global: left non-zero, it would count walls that are freed with this fixture.
    ~ViewTest() override { num_walls = 0; }

    // A wall as the track loader stores it.
    void add_wall(double x1, double y1, double x2, double y2, Texture* tex) {
        // at() throws if a test adds more than 256 walls.
        walls_.at(static_cast<std::size_t>(num_walls++)) = loaded_wall(x1, y1, x2, y2, tex);
        index_game_walls(game_.get());
    }
    // A long wall across the view, distance ahead of the camera at (0, -2).
    void wall_across(double distance, Texture* tex) { add_wall(-1000, -2 + distance, 1000, -2 + distance, tex); }

    void transparent_hoverpad() {
        // Sprite pixels of 0 are not drawn. The game's sprite frames share these buffers, so
        // changing them here is enough.
        for (auto& s : sprites_) std::fill(s.pixels.begin(), s.pixels.end(), 0);
    }

    std::uint8_t at(int x, int y) const { return frame_.at(x, y); }
    bool untouched(int x, int y) const { return at(x, y) == (y < 100 ? sky : ground); }

    // Column x shows a strip of solid colour from row top to row bottom and
    // sky and ground elsewhere.
    void expect_strip(int x, int top, int bottom, std::uint8_t colour) {
        // With top below bottom on the screen, such as 1 and 0, no row is in the strip and the
        // whole column must be background.
        for (int y = 0; y < screen_height; ++y) {
            if (y >= top && y <= bottom) EXPECT_EQ(at(x, y), colour) << "row " << y;
            else EXPECT_TRUE(untouched(x, y)) << "row " << y << " is " << int(at(x, y));
        }
    }

    std::unique_ptr<Game> game_;
    std::vector<Wall> walls_ = std::vector<Wall>(256);
    GuardedFrame frame_;
    Picture rows_, columns_, near_, far_;
    std::vector<Picture> sprites_;
};

TEST_F(ViewTest, NoWallsShowSkyGroundAndTheWholeHoverpad) {
    view_step(game_.get());
    EXPECT_EQ(game_->camera.x, 0.0);
    EXPECT_EQ(game_->camera.y, -2.0);
    EXPECT_EQ(game_->camera.heading, 0.0);
    // With no wall met the squared distance stays 1000000, whose root is 1000. Column 0 looks 160
    // * 0.2 = 32 degrees to the left, and 1000 * cos 32 is 848.05.
    EXPECT_EQ(game_->depth_row[160], 1000.0);
    EXPECT_NEAR(game_->depth_row[0], 848.05, 0.01);
    EXPECT_NEAR(game_->depth_row[319], 849.90, 0.01);
    int wrong = 0;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            bool sprite = x >= 130 && x <= 189 && y >= 100 && y <= 185;
            bool ok = sprite ? at(x, y) == first_sprite_colour + 2 : untouched(x, y);
            // Reports the first five bad pixels but counts them all, so a broken frame does not
            // flood the log.
            if (!ok && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ViewTest, WallAtThreeFillsTheColumnAndHidesTheHoverpadThere) {
    wall_across(3.0, &rows_.tex);
    view_step(game_.get());
    // The camera stands 3 behind the player, so the hoverpad's depth is 3.0 as well.
    EXPECT_EQ(game_->depth_row[160], 3.0);   // equal to the hoverpad's depth: hidden
    // Half the height is 300 / 3 = 100, so the strip fills the screen. The - 1 sends exact
    // multiples to the row before: y = 25 gives 1599 / 200 = 7, where 1600 / 200 would be 8.
    for (int y = 0; y < screen_height; ++y)
        EXPECT_EQ(at(160, y), 50 + (y == 0 ? 0 : (y * 64 - 1) / 200)) << "row " << y;
}

TEST_F(ViewTest, WallAtTenIsSixtyRowsTall) {
    transparent_hoverpad();
    wall_across(10.0, &near_.tex);
    view_step(game_.get());
    EXPECT_EQ(game_->depth_row[160], 10.0);
    // 300 / 10 gives 30 rows either side of the middle: 70 to 129.
    expect_strip(160, 70, 129, near_colour);
}

TEST_F(ViewTest, FacingPlusX) {
    // Heading 90 from (0, 0): the camera is at (-3, ~0), an upright wall at
    // x = 2.99 is 5.99 ahead (half height 50).
    transparent_hoverpad();
    game_->player = {0.0, 0.0, 0.0, 90.0, 0.0};
    add_wall(2.99, -1000, 2.99, 1000, &near_.tex);
    view_step(game_.get());
    EXPECT_EQ(game_->camera.x, -3.0 * cr_sin(90 * 0.017453));
    // 0.017453 is slightly less than a degree in radians, so the cosine at 90 is about 0.000026
    // and the camera's y about -0.00008, not zero.
    EXPECT_NEAR(game_->camera.y, 0.0, 1e-4);
    EXPECT_NEAR(game_->depth_row[160], 5.99, 1e-6);
    expect_strip(160, 50, 149, near_colour);
}

TEST_F(ViewTest, HitsWithinTheSquaredDistanceOf1_1AreSeenThrough) {
    struct Case {
        double near_distance;
        // 1.04 squared is 1.0816, under the limit; 1.05 squared is 1.1025, just over it.
        bool counts;
    } cases[] = {{1.04, false}, {1.05, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.near_distance);
        num_walls = 0;
        // The previous round drew on the frame, so the background expect_strip compares with is
        // painted again.
        std::memset(double_buffer, sky, 32000);
        std::memset(double_buffer + 32000, ground, 32000);
        transparent_hoverpad();
        wall_across(c.near_distance, &near_.tex);
        wall_across(10.0, &far_.tex);
        view_step(game_.get());
        if (c.counts) {
            EXPECT_NEAR(game_->depth_row[160], 1.05, 1e-12);
            expect_strip(160, 0, 199, near_colour);   // half height 285
        } else {
            EXPECT_EQ(game_->depth_row[160], 10.0);
            expect_strip(160, 70, 129, far_colour);
        }
    }
}

TEST_F(ViewTest, ANearWallCountsInTheDepthRowWithoutBeingDrawn) {
    // 0.9 across: passed over in the middle (squared distance 0.81), met at
    // the edges (0.81 / cos^2 32 > 1.1) but nearer than 1.0 along the axis.
    wall_across(0.9, &near_.tex);
    view_step(game_.get());
    EXPECT_EQ(game_->depth_row[160], 1000.0);
    EXPECT_NEAR(game_->depth_row[0], 0.9, 1e-12);
    // Column 0 is clear of the hoverpad, which covers columns 130 to 189, so the sprites can stay
    // solid here.
    for (int y = 0; y < screen_height; ++y) EXPECT_TRUE(untouched(0, y)) << "row " << y;
}

TEST_F(ViewTest, AWallBeyond300IsInTheDepthRowButEmpty) {
    transparent_hoverpad();
    wall_across(400.0, &near_.tex);
    view_step(game_.get());
    EXPECT_EQ(game_->depth_row[160], 400.0);
    // 300 / 400 comes to 0 as a whole number, so the strip has no rows although the depth is
    // recorded.
    expect_strip(160, 1, 0, near_colour);   // nothing
}

TEST_F(ViewTest, TextureColumnFromTheFirstEndPoint) {
    struct Case {
        double along;   // from the wall's first end point to the hit
        // The 64 columns repeat every 3 units: 4.5 leaves 1.5, and 1.5 * 64 / 3 = 32. At 2.953125,
        // one column's width short of 3, the last column, 63, shows.
        int tex_column;
    } cases[] = {{4.5, 32}, {3.0, 0}, {6.0, 0}, {0.75, 16}, {2.953125, 63}, {3000001.5, 32}, {0.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.along);
        num_walls = 0;
        add_wall(-c.along, 1, 1000, 1, &columns_.tex);   // crossed at x = 0 by column 160
        view_step(game_.get());
        // Row 50 lies above the hoverpad, whose top row is 100, so the wall shows there.
        EXPECT_EQ(at(160, 50), 120 + c.tex_column);
    }
}

TEST_F(ViewTest, OnEqualDistancesTheEarlierWallIsDrawn) {
    wall_across(5.0, &near_.tex);
    wall_across(5.0, &far_.tex);
    view_step(game_.get());
    EXPECT_EQ(at(160, 80), near_colour);

    // The same walls in the other order, so that the result is shown to follow the order and not
    // the texture.
    num_walls = 0;
    wall_across(5.0, &far_.tex);
    wall_across(5.0, &near_.tex);
    view_step(game_.get());
    EXPECT_EQ(at(160, 80), far_colour);
}

TEST_F(ViewTest, HoverpadFrameFollowsTheTurnRate) {
    struct Case {
        double turn_rate;
        // Frame 2 is the middle one; a rate of -1.0 already leaves it, and large rates stop at
        // frames 0 and 4.
        int frame;
    } cases[] = {{0.0, 2}, {3.0, 3},  {6.0, 4}, {-1.0, 1},  {-6.0, 0},
                 {2.4, 3}, {-2.4, 1}, {4.8, 4}, {100.0, 4}, {-100.0, 0}};
    for (const auto& c : cases) {
        game_->player.turn_rate = c.turn_rate;
        view_step(game_.get());
        EXPECT_EQ(at(160, 120), first_sprite_colour + c.frame) << c.turn_rate;
        EXPECT_EQ(hoverpad_frame(c.turn_rate), c.frame) << c.turn_rate;
    }
}

TEST_F(ViewTest, NearestWallSearch) {
    RayHit none = nearest_wall(game_.get(), 0, -2, 0, 1);
    EXPECT_EQ(none.nearest, 1000000.0);
    EXPECT_EQ(none.wall, -1);
    wall_across(8.0, &near_.tex);
    wall_across(5.0, &near_.tex);
    wall_across(1.0, &near_.tex);   // too near to count
    RayHit hit = nearest_wall(game_.get(), 0, -2, 0, 1);
    // The distance is squared: 5 * 5. Wall 1 wins over wall 0 at 8, while the wall at 1.0 falls
    // under the 1.1 limit.
    EXPECT_EQ(hit.nearest, 25.0);
    EXPECT_EQ(hit.wall, 1);
    EXPECT_EQ(hit.hit.x, 0.0);
    EXPECT_EQ(hit.hit.y, 3.0);
}

// The loop the reduction stands for.
double subtract_while_3_or_more(double s) {
    while (s >= 3.0) s -= 3.0;
    return s;
}

TEST(AlongWallRepeat, SameAsTheSubtractionLoop) {
    std::vector<double> values = {0.0, 1.0,    2.9999999999999996, 3.0,      4.5,       6.0,       8.999999999999998,
                                  9.0, 299.99, 1e5 + 0.1,          999999.7, 3e5 * 3.0, 123456.789};
    for (int k = 0; k < 400; ++k) values.push_back(k * 7.3 + k * 0.001);
    // Compared exactly, with no tolerance, since a tiny difference near 3.0 could change the
    // texture column.
    for (double s : values) EXPECT_EQ(along_wall_repeat(s), subtract_while_3_or_more(s)) << s;
}

TEST(AlongWallRepeat, JustAbove2To53) {
    // The loop runs here until s falls below 2^53, where every step is exact
    // (and so fmod gives the rest).
    const double two53 = 9007199254740992.0;
    // Doubles from 2^53 up are 2 apart, so taking 3.0 off can round. 2^53 + 4 is a multiple of 3,
    // yet the loop goes to 2^53, then 2^53 - 3, which leaves 2: a plain fmod of s would give 0.
    for (double extra : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 100.0, 4096.0}) {
        double s = two53 + extra;
        double t = s;
        while (t >= two53) t -= 3.0;
        EXPECT_EQ(along_wall_repeat(s), std::fmod(t, 3.0)) << extra;
    }
    // One exact step gives 2^53 - 1, which leaves 1.
    EXPECT_EQ(along_wall_repeat(two53 + 2.0), 1.0);
    // 2^54 divided by 3 leaves 1, but each step down to 2^53 rounds to 4 taken off; the next gives
    // 2^53 - 3, which leaves 2. 2^55 comes down through 2^54 the same way.
    EXPECT_EQ(along_wall_repeat(2.0 * two53), 2.0);
    EXPECT_EQ(along_wall_repeat(4.0 * two53), 2.0);
}

TEST(AlongWallRepeat, WhereTheLoopWouldNotEnd) {
    const double big = 1e300, inf = std::numeric_limits<double>::infinity();
    // big - 3.0 is big: the loop would spin for ever.
    double r = along_wall_repeat(big);
    // The loop has no answer to compare with, so just the range is required.
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 3.0);
    EXPECT_EQ(along_wall_repeat(inf), 0.0);
    EXPECT_TRUE(std::isnan(along_wall_repeat(std::numeric_limits<double>::quiet_NaN())));
    // The repeat passes NaN on, so texture_column has to turn it into a column that exists.
    EXPECT_EQ(texture_column(64, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(texture_column(64, inf), 0);
    EXPECT_EQ(texture_column(64, 4.5), 32);
    // The largest double below 3.0 must not round up to column 64, one past the texture's last.
    EXPECT_EQ(texture_column(64, std::nextafter(3.0, 0.0)), 63);
}

}   // namespace
