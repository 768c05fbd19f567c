// The game's view step and motion step, which search walls through a grid
// and a batch, against the same steps searching wall by wall: on the
// default track, the 200-wall track and generated ring tracks of 2,000 and
// 32,767 walls with the hard cases, from many places, headings and speeds,
// the same frame, depth row, camera and motion, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "display/video.h"
#include "game/game.h"
#include "game/view.h"
#include "input/keyboard.h"
#include "maths/trig.h"
#include "ring_track.h"
#include "support/scratch_dir.h"


namespace {

namespace fs = std::filesystem;

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Track {
    const char* name;
    const char* track;   // the track file, from the source tree, or
    int ring_walls;   // a ring track of this many walls with the hard cases
};
const Track tracks[] = {{"default", "data/track", 0},
                        {"big", "bench/tracks/big/track", 0},
                        {"ring_2000", nullptr, 2000},
                        {"ring_32767", nullptr, 32767}};

class FastSteps : public testing::TestWithParam<Track> {
protected:
    void SetUp() override {
        fixture::power_on();
        const fs::path src = HOVERPAD_SOURCE_DIR;
        for (const auto& entry : fs::directory_iterator(src / "data"))
            if (entry.path().extension() == ".pcx") fs::copy_file(entry.path(), dir_.path() / entry.path().filename());
        if (GetParam().track) fs::copy_file(src / GetParam().track, dir_.path() / "track");
        else dir_.write("track", ring_track_text(ring_track_walls(GetParam().ring_walls, 5, true)));
        game_ = std::make_unique<Game>();
        testing::internal::CaptureStdout();
        std::int16_t loaded = start_up_loading(game_.get());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 1);
        ASSERT_GT(num_walls, 100);
        for (int j = 0; j < num_walls; ++j) {
            const Wall& w = game_->walls[j];
            if (!(std::fabs(w.x1) < 1e4 && std::fabs(w.y1) < 1e4 && std::fabs(w.x2) < 1e4 && std::fabs(w.y2) < 1e4))
                continue;   // the plan the hoverpad can reach
            low_x_ = std::min({low_x_, w.x1, w.x2});
            high_x_ = std::max({high_x_, w.x1, w.x2});
            low_y_ = std::min({low_y_, w.y1, w.y2});
            high_y_ = std::max({high_y_, w.y1, w.y2});
        }
        for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
    }
    void TearDown() override {
        for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
        if (game_) release_loaded_blocks(game_.get());
        far_heap_reset();
        num_walls = 0;
    }

    // The wall-by-wall steps are what a test costs: as many of them on a
    // big track as on the 200-wall one, within a least count.
    int share(int at_200, int least) const { return std::max(least, at_200 * 200 / std::max(200, int(num_walls))); }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

    // Anywhere over the plan, or close to a wall (where probes stop and
    // near walls are passed over), or exactly on an upright wall's line.
    Player somewhere() {
        Player p{uniform(low_x_, high_x_), uniform(low_y_, high_y_), uniform(-1, 1), uniform(0, 360), uniform(-6, 6)};
        const Wall& w = game_->walls[below(num_walls)];
        switch (below(6)) {
        case 0: {
            double t = uniform(0, 1);
            p.x = w.x1 + t * (w.x2 - w.x1) + uniform(-2.5, 2.5);
            p.y = w.y1 + t * (w.y2 - w.y1) + uniform(-2.5, 2.5);
            break;
        }
        case 1: {
            const double axes[] = {0.0, 90.0, 180.0, 270.0};
            p.heading = axes[below(4)];
            p.x = w.x1;   // heading 0: the camera, and column 160, on x = x1
            break;
        }
        case 2: p.speed = below(2) ? 1.0 : 0.08; break;
        default: break;
        }
        return p;
    }

    ScratchDir dir_;
    std::unique_ptr<Game> game_;
    std::mt19937_64 rng_{2024};
    double low_x_ = 1e9, high_x_ = -1e9, low_y_ = 1e9, high_y_ = -1e9;
};

TEST_P(FastSteps, ViewStepDrawsTheReferenceFrame) {
    std::vector<std::uint8_t> want(frame_size);
    auto reference = std::make_unique<Game>();
    int walls_drawn = 0;
    const int frames = share(400, 12);
    for (int n = 0; n < frames; ++n) {
        game_->player = somewhere();
        *reference = *game_;
        std::memset(double_buffer, 16, frame_size);
        view_step_reference(reference.get());
        std::memcpy(want.data(), double_buffer, frame_size);
        std::memset(double_buffer, 16, frame_size);
        view_step(game_.get());
        SCOPED_TRACE("player at (" + std::to_string(game_->player.x) + ", " + std::to_string(game_->player.y) +
                     ") heading " + std::to_string(game_->player.heading));
        ASSERT_EQ(std::memcmp(double_buffer, want.data(), frame_size), 0);
        for (int c = 0; c < 320; ++c)
            ASSERT_EQ(bits(game_->depth_row[c]), bits(reference->depth_row[c])) << "column " << c;
        ASSERT_EQ(bits(game_->camera.x), bits(reference->camera.x));
        ASSERT_EQ(bits(game_->camera.y), bits(reference->camera.y));
        for (int c = 0; c < 320; c += 40) walls_drawn += reference->depth_row[c] < 300.0;
    }
    EXPECT_GT(walls_drawn, frames);   // the frames showed walls, not only sky
}

TEST_P(FastSteps, MotionStepMovesAsTheReference) {
    auto reference = std::make_unique<Game>();
    int stopped = 0;
    const int steps = share(3000, 300);
    for (int n = 0; n < steps; ++n) {
        game_->player = somewhere();
        for (std::uint8_t key : {key_up, key_down, key_left, key_right}) key_table[key] = below(3) == 0;
        *reference = *game_;
        motion_step_reference(reference.get());
        motion_step(game_.get());
        const Player &got = game_->player, &want = reference->player;
        ASSERT_EQ(bits(got.x), bits(want.x)) << n;
        ASSERT_EQ(bits(got.y), bits(want.y)) << n;
        ASSERT_EQ(bits(got.speed), bits(want.speed)) << n;
        ASSERT_EQ(bits(got.heading), bits(want.heading)) << n;
        ASSERT_EQ(bits(got.turn_rate), bits(want.turn_rate)) << n;
        stopped += want.speed == 0.0;
    }
    EXPECT_GT(stopped, steps / 30);   // walls held the hoverpad in many of them
}

TEST_P(FastSteps, NearestWallFastIsNearestWall) {
    const WallBatch* batch = game_wall_batch(game_.get());
    int met = 0;
    const int rays = share(20000, 1000);
    for (int n = 0; n < rays; ++n) {
        Player p = somewhere();
        double a = p.heading * 0.017453;
        double dx = cr_sin(a), dy = cr_cos(a);
        if (below(8) == 0) dx = uniform(-0.0011, 0.0011);
        RayHit want = nearest_wall(game_.get(), p.x, p.y, dx, dy);
        RayHit searched = nearest_wall_searched(game_.get(), p.x, p.y, dx, dy, 1.1, 1000000.0);
        choose_ray_kernel(RayKernel::grid);   // the grid on the small tracks too
        RayHit gridded = nearest_wall_searched(game_.get(), p.x, p.y, dx, dy, 1.1, 1000000.0);
        choose_ray_kernel(RayKernel::automatic);
        for (const RayHit& got : {nearest_wall_fast(batch, p.x, p.y, dx, dy), searched, gridded}) {
            ASSERT_EQ(got.wall, want.wall) << n;
            ASSERT_EQ(bits(got.nearest), bits(want.nearest)) << n;
            if (want.wall < 0) continue;
            ASSERT_EQ(bits(got.hit.x), bits(want.hit.x)) << n;
            ASSERT_EQ(bits(got.hit.y), bits(want.hit.y)) << n;
        }
        met += want.wall >= 0;
    }
    EXPECT_GT(met, rays / 2);
}

// The texture column's reduction to one repeat, without fmod: the exact
// remainder, as subtracting 3.0 while s >= 3.0 leaves it, also right next
// to every multiple of 3 where s / 3 rounds to the multiple.
TEST(AlongWallRepeat, IsTheRemainderNextToEveryMultiple) {
    auto subtracted = [](double s) {
        while (s >= 3.0) s -= 3.0;
        return s;
    };
    for (int k = 1; k < 3000; ++k) {
        double m = 3.0 * k;
        double s = m;
        for (int i = 0; i < 4; ++i, s = std::nextafter(s, 0.0))
            ASSERT_EQ(bits(along_wall_repeat(s)), bits(subtracted(s))) << s;
        s = m;
        for (int i = 0; i < 4; ++i, s = std::nextafter(s, 1e9))
            ASSERT_EQ(bits(along_wall_repeat(s)), bits(subtracted(s))) << s;
    }
    std::mt19937_64 rng(3);
    for (int n = 0; n < 100000; ++n) {
        double s =
            std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng), static_cast<int>(rng() % 53));   // below 2^53
        ASSERT_EQ(bits(along_wall_repeat(s)), bits(std::fmod(s, 3.0))) << s;
    }
    for (double s : {3.0, 6.0, 9007199254740989.0, 9007199254740990.0, 9007199254740991.0})
        EXPECT_EQ(bits(along_wall_repeat(s)), bits(std::fmod(s, 3.0))) << s;
}

INSTANTIATE_TEST_SUITE_P(Tracks, FastSteps, testing::ValuesIn(tracks),
                         [](const testing::TestParamInfo<Track>& info) { return std::string(info.param.name); });

}   // namespace
