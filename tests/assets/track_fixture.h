// What the track loader's tests share: a scratch directory made current,
// texture and wall records marked "not written" (every double NaN), the
// counts set to a value no load gives, the load with its printed output,
// and a check that every block taken is given back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "support/scratch_dir.h"

class TrackFixture : public testing::Test {
protected:
    void SetUp() override {
        fixture::power_on();
        for (Texture& t : textures) t = Texture{-1, -1, nullptr};
        std::memset(walls, 0xFF, sizeof walls);   // NaN in every double: "not written"
        num_textures = -99;
        num_walls = -99;
        blocks_before = far_heap_blocks_in_use();
    }
    void TearDown() override {
        far_heap_reset();
        free_textures();
        EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);
    }

    // Writes the track file and loads it.
    std::int16_t load(const std::string& track) {
        dir.write("track", track);
        return load_file("track");
    }
    std::int16_t load_file(const char* name) {
        testing::internal::CaptureStdout();
        std::int16_t result = load_level(textures, walls, name);
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    void free_textures() {
        for (Texture& t : textures) {
            farfree(t.pixels);
            t.pixels = nullptr;
        }
    }

    // The double still holds the fixture's "not written" pattern.
    bool untouched(const double& d) const {
        double sentinel;
        std::memset(&sentinel, 0xFF, sizeof sentinel);
        return std::memcmp(&d, &sentinel, sizeof d) == 0;
    }

    ScratchDir dir;
    Texture textures[track_texture_slots];
    Wall walls[track_wall_slots];
    std::string out;
    long blocks_before = 0;
};
