// What the track loader's tests share: a scratch directory made current,
// the counts set to a value no load gives, the load with its printed output
// (into arrays the loader takes, given back before the next load), and a
// check that every block taken is given back.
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
        num_textures = -99;
        num_walls = -99;
        blocks_before = far_heap_blocks_in_use();
    }
    void TearDown() override {
        far_heap_reset();
        free_textures();
        set_track_limits({track_texture_limit, track_wall_limit});
        EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);
    }

    // Writes the track file and loads it.
    std::int16_t load(const std::string& track) {
        dir.write("track", track);
        return load_file("track");
    }
    std::int16_t load_file(const char* name) {
        free_textures();
        testing::internal::CaptureStdout();
        std::int16_t result = load_level(&textures, &walls, name);
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    void free_textures() { free_level(&textures, &walls); }

    ScratchDir dir;
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    std::string out;
    long blocks_before = 0;
};
