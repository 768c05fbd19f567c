// The fast billboard against the stepping loops it replaces, bit for bit:
// draw_sprite_at against draw_sprite_at_stepped at random and edge places
// (clipped on every side, tiny and huge, source sizes 1 up), with hidden
// columns, NaN depths and the chessboard; and the game's
// draw_scaled_texmap against draw_scaled_texmap_stepped from random
// cameras, scales up to where the 16-bit accumulators wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "display/video.h"
#include "maths/trig.h"
#include "render/guarded_frame.h"
#include "render/sprite.h"
#include "render/sprite_stepped.h"

namespace {

// A sprite of repeatable noise. tex points into pixels, so a copy's tex would still point at the
// original's bytes.
struct NoisySprite {
    NoisySprite(int width, int height, std::uint32_t seed) : pixels(static_cast<std::size_t>(width) * height) {
        std::uint32_t x = seed * 2654435761u + 1;
        for (auto& p : pixels) {
            x = x * 1664525u + 1013904223u;
            // The top four bits are below 5 in 5 of 16 cases, and those pixels become 0, the
            // transparent value. The others have a top byte of 50h or more, so an opaque pixel is
            // never 0 by chance.
            p = (x >> 28) < 5 ? 0 : static_cast<std::uint8_t>(x >> 24);   // about a third transparent
        }
        tex = {static_cast<std::int16_t>(width), static_cast<std::int16_t>(height), pixels.data()};
    }
    std::vector<std::uint8_t> pixels;
    Texture tex;
};

struct Case {
    int width, height;   // the picture
    int src_w, src_h;   // the sprite
    SpritePlace place;
    bool every_other;
    int hidden;   // 0 none, 1 some columns, 2 NaN and ties with z
};

// Draws one case with both routines over the same noise and depths. The noisy background makes a
// stray write, or a transparent pixel drawn as 0, likely to show. All of it follows from the seed,
// so a failing case can be repeated.
void expect_same(const Case& c, std::uint32_t seed) {
    NoisySprite s(c.src_w, c.src_h, seed);
    std::mt19937 rng(seed);
    // 1000 is far behind the sprites, which stand at 3.0 here, so a column left at this depth
    // hides nothing.
    std::vector<double> depth(c.width, 1000.0);
    for (double& d : depth) {
        // About a third of the columns get something at half the sprite's distance, in front of
        // it.
        if (c.hidden == 1 && rng() % 3 == 0) d = c.place.z * 0.5;
        if (c.hidden == 2) {
            unsigned k = rng() % 4;
            // A quarter NaN, a quarter exactly at the sprite's depth, the rest far. Comparisons
            // with NaN are false, so a depth test turned round (not a < b for a >= b) would give a
            // different picture.
            d = k == 0 ? std::numeric_limits<double>::quiet_NaN() : k == 1 ? c.place.z : 1000.0;
        }
    }
    std::vector<std::uint8_t> below(static_cast<std::size_t>(c.width) * c.height);
    for (auto& b : below) b = static_cast<std::uint8_t>(rng());
    std::vector<std::uint8_t> fast = below, stepped = below;
    draw_sprite_at(SpritePicture{fast.data(), c.width, c.height, depth.data(), c.every_other}, &s.tex, c.place);
    draw_sprite_at_stepped(SpritePicture{stepped.data(), c.width, c.height, depth.data(), c.every_other}, &s.tex,
                           c.place);
    // Compared as a bool, so a failure prints the case and not both whole pictures.
    EXPECT_TRUE(fast == stepped) << "picture " << c.width << "x" << c.height << ", sprite " << c.src_w << "x" << c.src_h
                                 << " at " << c.place.x0 << "," << c.place.y0 << " size " << c.place.w << "x"
                                 << c.place.hh << (c.every_other ? ", every other" : "") << ", hidden " << c.hidden;
}

TEST(FastSprite, EdgePlaces) {
    std::uint32_t seed = 1;
    for (int src : {1, 2, 7, 45, 65})
        for (int size : {1, 2, 3, src - 1, src, src + 1, 2 * src + 1, 97, 600})
            for (int at : {-2000, -size, -size + 1, -1, 0, 1, 13, 100 - size, 99, 100, 101})
                for (bool every_other : {false, true}) {
                    // A source size of 1 makes src - 1 zero; empty sizes have their own test.
                    if (size < 1) continue;
                    expect_same({100, 60, src, src + 3, SpritePlace{at, at / 2, size, size + 5, 3.0}, every_other, 1},
                                ++seed);
                    // A narrow, tall picture with the offsets swapped, so that the top and bottom
                    // edges get the full range of places.
                    expect_same({33, 200, src + 4, src, SpritePlace{at / 3, at, size + 9, size, 3.0}, every_other, 2},
                                ++seed);
                }
}

TEST(FastSprite, NothingForNoColumnsOrRows) {
    // No width, no height and a negative width; then places that just miss the 100 by 60 picture:
    // starting at its right edge, at its bottom edge, and ending at column 0.
    for (SpritePlace p :
         {SpritePlace{10, 10, 0, 20, 3.0}, SpritePlace{10, 10, 20, 0, 3.0}, SpritePlace{10, 10, -5, 20, 3.0},
          SpritePlace{100, 10, 20, 20, 3.0}, SpritePlace{10, 60, 20, 20, 3.0}, SpritePlace{-20, 10, 20, 20, 3.0}})
        expect_same({100, 60, 45, 65, p, false, 0}, 5);
}

TEST(FastSprite, RandomPlaces) {
    std::mt19937 rng(21);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int n = 0; n < 2000; ++n) {
        Case c;
        c.width = pick(1, 700);
        c.height = pick(1, 400);
        // About a quarter of the sprites are forced down to 1 to 4 pixels, sizes an even choice up
        // to 90 would seldom give.
        c.src_w = pick(1, 4) == 1 ? pick(1, 4) : pick(1, 90);
        c.src_h = pick(1, 4) == 1 ? pick(1, 4) : pick(1, 90);
        int w = pick(1, 3) == 1 ? pick(1, 8) : pick(1, 1500), hh = pick(1, 3) == 1 ? pick(1, 8) : pick(1, 1500);
        // From just outside the left or top edge (-w, -hh) to just outside the right or bottom
        // one, so clipping on every side comes up.
        c.place = SpritePlace{pick(-w, c.width), pick(-hh, c.height), w, hh, 3.0};
        c.every_other = pick(0, 1) == 1;
        c.hidden = pick(0, 2);
        expect_same(c, static_cast<std::uint32_t>(n));
    }
}

TEST(FastSprite, GameBillboardFromRandomCameras) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    NoisySprite s(45, 65, 3);
    std::vector<double> depth(320);
    for (int n = 0; n < 3000; ++n) {
        Camera camera{u(rng) * 10, u(rng) * 10, (u(rng) + 1) * 180};
        // The sprite stands within 40 degrees of the heading, 0.2 to 20.2 away; the 0.2 keeps it
        // off the camera itself. 0.017453 turns degrees into radians.
        double a = (camera.heading + u(rng) * 40) * 0.017453, r = std::abs(u(rng)) * 20 + 0.2;
        double x = camera.x + r * cr_sin(a), y = camera.y + r * cr_cos(a);
        // Scales up to where w + 45 and hh + 65 pass 32767.
        double scale = n % 10 == 0 ? std::abs(u(rng)) * 800 * r : std::abs(u(rng)) * 8;
        // Depths of 0 to 30 span the sprite's possible distances, so it can be hidden in some
        // columns and seen in others.
        for (double& d : depth) d = std::abs(u(rng)) * 30;
        std::vector<std::uint8_t> stepped;
        {
            // The stepped picture is copied out before this frame's scope ends; the fast routine
            // then draws into a new frame made with the same fill.
            GuardedFrame frame(0xEE);
            draw_scaled_texmap_stepped(&s.tex, &camera, x, y, 130.0, scale, depth.data());
            stepped.assign(double_buffer, double_buffer + frame_size);
        }
        GuardedFrame frame(0xEE);
        draw_scaled_texmap(&s.tex, &camera, x, y, 130.0, scale, depth.data());
        ASSERT_TRUE(std::equal(stepped.begin(), stepped.end(), double_buffer)) << "case " << n << ", scale " << scale;
    }
}

}   // namespace
