// The case that showed the C library's sine and cosine were not enough: two
// walls on one segment, each way round with its own texture (both cut from
// t1.pcx, a picture of a colour a row), keys 1 +left, 110 -left,
// 115 +right, 153 frames. Column 111 of frame 25 is drawn from the wall that
// the correctly rounded ray (MPFR's sine and cosine) meets first; a ray
// cosine one ulp the other way, as glibc's FMA variant gave it, meets the
// other wall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/pcx_fixture.h"
#include "display/video.h"
#include "game/game.h"
#include "game/view.h"
#include "maths/mpfr_reference.h"
#include "maths/trig.h"
#include "platform/pc/machine.h"
#include "render/intersect.h"
#include "render/to_int16.h"
#include "render/wall_strip.h"
#include "support/keyed_host.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

Game game;
const int column = 111, frame = 25;

struct Seen {
    std::vector<std::uint8_t> shown;   // column 111 of frame 25
    std::vector<std::uint8_t> drawn[2];   // the same column drawn from wall 0 and from wall 1
    int wall = -1;   // the wall the correctly rounded ray meets
    int wall_one_ulp_off[2] = {-1, -1};   // with its cosine one ulp down and up
    bool ray_is_rounded = false;   // the game's ray is MPFR's
};

// Reads column 111 of frame 25 as shown, and works out that column again
// from each wall with MPFR's ray.
class WatchingHost : public BareHost {
public:
    explicit WatchingHost(Seen* seen) : seen_(seen) {}
    void show(const Screen& s, bool shown_frame) override {
        if (!shown_frame || ++frames_ != frame) return;
        for (int y = 0; y < 200; ++y) seen_->shown.push_back(s.pixels[y * 320 + column]);
        double h = game.player.heading;
        double cx = game.player.x - 3.0 * mpfr_rounded(Fn::sin, h * 0.017453);
        double cy = game.player.y - 3.0 * mpfr_rounded(Fn::cos, h * 0.017453);
        int i = column - 160;
        double a = (i * 0.2 + h) * 0.017453;
        double dx = mpfr_rounded(Fn::sin, a), dy = mpfr_rounded(Fn::cos, a);
        seen_->ray_is_rounded = cx == game.camera.x && cy == game.camera.y && dx == cr_sin(a) && dy == cr_cos(a);
        seen_->wall = nearest_wall(&game, cx, cy, dx, dy).wall;
        seen_->wall_one_ulp_off[0] = nearest_wall(&game, cx, cy, dx, std::nextafter(dy, -2.0)).wall;
        seen_->wall_one_ulp_off[1] = nearest_wall(&game, cx, cy, dx, std::nextafter(dy, 2.0)).wall;
        // The view's own column work, drawn over the frame's column.
        for (int w = 0; w < 2; ++w) {
            Wall* wall = &game.walls[w];
            Point hit{0.0, 0.0};
            double d = check_intersect(cx, cy, dx, dy, wall, &hit);
            double D = std::sqrt(d) * mpfr_rounded(Fn::cos, i * 0.2 * 0.017453);
            double along = distance(wall->x1, wall->y1, hit.x, hit.y);
            vertical_texture(column, to_int16(300.0 / D), wall, texture_column(wall->tex->width, along));
            for (int y = 0; y < 200; ++y) seen_->drawn[w].push_back(double_buffer[y * 320 + column]);
        }
    }

private:
    Seen* seen_;
    int frames_ = 0;
};

TEST(RoundedRay, Column111OfFrame25ComesFromTheWallTheRoundedRayMeets) {
    ScratchDir dir;
    // A colour a row: texture 1 (rows 68 to 72) and texture 2 (rows 66 to 152) differ.
    std::vector<std::uint8_t> rows(64000);
    std::vector<fixture::Rgb> colours(256);
    for (int i = 0; i < 64000; ++i) rows[i] = static_cast<std::uint8_t>(i / 320);
    for (int c = 0; c < 256; ++c)
        colours[c] = {static_cast<std::uint8_t>(c * 37), static_cast<std::uint8_t>(c * 91),
                      static_cast<std::uint8_t>(c * 53)};
    dir.write("t1.pcx", fixture::pcx_file(rows, colours));
    fs::copy_file(fs::path(HOVERPAD_SOURCE_DIR) / "data/hoverpad.pcx", dir.path() / "hoverpad.pcx");
    dir.write("track",
              "2\n"
              "t1.pcx 0 68 319 72\n"
              "t1.pcx 318 152 2 66\n"
              "2\n"
              "0.16596763363699185 1.477072380959832 0.8522583442647683 0.5320463453250011 1\n"
              "0.8522583442647683 0.5320463453250011 0.16596763363699185 1.477072380959832 2\n");
    Seen seen;
    // 1 +left, 110 -left, 115 +right.
    std::vector<TestKey> keys = {{1, 0xE0}, {1, 0x4B}, {110, 0xE0}, {110, 0xCB}, {115, 0xE0}, {115, 0x4D}};
    machine_reset(std::make_unique<KeyedHost>(std::make_unique<WatchingHost>(&seen), keys, 153));
    testing::internal::CaptureStdout();
    game_main(&game);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.find("Couldn't"), std::string::npos) << out;
    EXPECT_EQ(machine().frames_shown, 153u);
    ASSERT_EQ(seen.shown.size(), 200u);
    EXPECT_TRUE(seen.ray_is_rounded);
    ASSERT_GE(seen.wall, 0);
    int other = 1 - seen.wall;
    EXPECT_EQ(seen.wall, 1) << "the second wall, texture 2";
    EXPECT_NE(seen.drawn[0], seen.drawn[1]) << "the two walls draw the column alike: no case";
    EXPECT_EQ(seen.shown, seen.drawn[seen.wall]);
    EXPECT_TRUE(seen.wall_one_ulp_off[0] == other || seen.wall_one_ulp_off[1] == other)
        << "one ulp of the cosine no longer changes the wall: no case";
}

}   // namespace
