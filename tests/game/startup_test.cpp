// The start-up loading and the release at shut-down: the colour cube, the
// five hoverpad frames, and what every failure leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "display/palette.h"
#include "display/video.h"
#include "game/game.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// Runs start_up_loading on small tracks and pictures written to a scratch directory, then checks
// the DAC, the printed text, the frame buffer and the far heap's block count. The fixture records
// the power-on palette and the block count before a test loads anything, and later checks compare
// with them. A track's text goes in through start, which returns the loader's result and leaves
// its output in out. Game is filled with junk first, so a null pointer found afterwards was stored
// by the code under test.
const std::uint8_t level[6] = {0, 12, 25, 37, 50, 62};

// A picture whose values are cube entries, with the cube's own colours in
// its palette: it keeps its colours through the remap.
std::string cube_picture(int (*value)(int, int)) {
    std::vector<fixture::Rgb> colours(256, fixture::Rgb{0, 0, 0});
    // Red steps by 36, green by 6 and blue by 1 from entry 31, so r = 2, g = 3, b = 4 is entry 31
    // + 72 + 18 + 4 = 125. The levels are six-bit DAC values; times 4 they become eight-bit
    // palette bytes, at most 62 * 4 = 248.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours[31 + 36 * r + 6 * g + b] =
                    fixture::Rgb{static_cast<std::uint8_t>(level[r] * 4), static_cast<std::uint8_t>(level[g] * 4),
                                 static_cast<std::uint8_t>(level[b] * 4)};
    Bytes pixels(frame_size);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = static_cast<std::uint8_t>(value(x, y));
    return fixture::pcx_file(pixels, colours);
}

// The modulus keeps values within 31 to 246, the cube's entries. A step right adds 5 and a step
// down adds 11, modulo 216, so adjoining pixels differ and a cut one pixel off shows up.
int sheet_value(int x, int y) { return 31 + (x * 5 + y * 11) % 216; }
int texture_value(int x, int y) { return 31 + (x + y * 3) % 216; }

class StartUp : public testing::Test {
protected:
    void SetUp() override {
        fixture::power_on();
        // Must come before the loading, which overwrites entries 31 to 246.
        defaults = fixture::registers();
        game = std::make_unique<Game>();
        std::memset(game.get(), 0xAB, sizeof(Game));   // as main's stack might hold it
        blocks_before = far_heap_blocks_in_use();
        dir.write("tex.pcx", cube_picture(texture_value));
    }
    // Runs after a failed assertion too, so a limit set by far_heap_fail_after does not outlive
    // its test.
    void TearDown() override { far_heap_reset(); }

    std::int16_t start(const std::string& track) {
        dir.write("track", track);
        testing::internal::CaptureStdout();
        std::int16_t result = start_up_loading(game.get());
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    // Frame k's bytes are the 45x65 block at column 45k of what the frame holds now.
    void expect_frames_cut_from_the_frame() {
        // Reads double_buffer as it stands, so call this before anything else draws there. The
        // five frames take columns 0 to 224.
        for (int k = 0; k < 5; ++k) {
            const Texture& f = game->sprite_frames[k];
            ASSERT_EQ(f.width, 45);
            ASSERT_EQ(f.height, 65);
            ASSERT_NE(f.pixels, nullptr);
            for (int row = 0; row < 65; ++row)
                for (int col = 0; col < 45; ++col)
                    ASSERT_EQ(f.pixels[row * 45 + col], double_buffer[row * 320 + 45 * k + col])
                        << "frame " << k << " row " << row << " col " << col;
        }
    }

    void expect_no_blocks() {
        EXPECT_EQ(game->textures, nullptr);
        EXPECT_EQ(game->walls, nullptr);
        for (const Texture& f : game->sprite_frames) EXPECT_EQ(f.pixels, nullptr);
        EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);
    }

    ScratchDir dir;
    std::unique_ptr<Game> game;
    Bytes defaults;
    std::string out;
    long blocks_before = 0;
};

TEST_F(StartUp, WritesTheColourCubeAndLeavesTheRest) {
    // A non-zero fill, so that the all-zero frame found below proves the start-up cleared it.
    std::memset(double_buffer, 9, frame_size);
    // A missing sheet is reported but does not fail the start: the result is still 1.
    ASSERT_EQ(start("0\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures Couldn't open hoverpad.pcx");
    const Machine& m = machine();
    struct Entry {
        int index;
        std::uint8_t red, green, blue;
    };
    // Literal entries pin the order of red, green and blue without relying on the formula in the
    // loop below.
    for (const Entry& e : {Entry{31, 0, 0, 0}, Entry{32, 0, 0, 12}, Entry{37, 0, 12, 0}, Entry{67, 12, 0, 0},
                           Entry{125, 25, 37, 50}, Entry{211, 62, 0, 0}, Entry{246, 62, 62, 62}}) {
        EXPECT_EQ(m.dac[e.index][0], e.red) << e.index;
        EXPECT_EQ(m.dac[e.index][1], e.green) << e.index;
        EXPECT_EQ(m.dac[e.index][2], e.blue) << e.index;
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const std::uint8_t* e = m.dac[31 + 36 * r + 6 * g + b];
                ASSERT_EQ(e[0], level[r]);
                ASSERT_EQ(e[1], level[g]);
                ASSERT_EQ(e[2], level[b]);
            }
    for (int i : {0, 1, 15, 16, 30, 247, 248, 255})
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.dac[i][c], defaults[i * 3 + c]) << i;
    for (int i = 0; i < 31; ++i) ASSERT_EQ(std::memcmp(m.dac[i], &defaults[i * 3], 3), 0) << i;
    for (int i = 247; i < 256; ++i) ASSERT_EQ(std::memcmp(m.dac[i], &defaults[i * 3], 3), 0) << i;

    // No texture picture and no sheet: the frames are cut from the cleared frame.
    EXPECT_EQ(fixture::frame(), Bytes(frame_size, 0));
    expect_frames_cut_from_the_frame();
    release_loaded_blocks(game.get());
}

TEST_F(StartUp, CutsTheFiveHoverpadFramesFromTheSheet) {
    dir.write("hoverpad.pcx", cube_picture(sheet_value));
    ASSERT_EQ(start("1\ntex.pcx 0 0 9 9\n1\n0 0 1 1 1\n"), 1);
    EXPECT_EQ(out, "Loading textures .");
    expect_frames_cut_from_the_frame();

    // The sheet's pixel (142, 10), remapped, and unlike its neighbours.
    const std::uint8_t at = game->sprite_frames[3].pixels[10 * 45 + 7];
    EXPECT_EQ(at, double_buffer[10 * 320 + 142]);
    // sheet_value(142, 10) is 31 + 820 % 216 = 203, the cube's r = g = b = 4. The expected pixel
    // is asked of closest_colour, not assumed to be 203 itself.
    const std::uint8_t* c = machine().dac[sheet_value(142, 10)];
    EXPECT_EQ(at, closest_colour(Colour{c[0], c[1], c[2]}));
    for (int neighbour : {10 * 320 + 141, 10 * 320 + 143, 9 * 320 + 142, 11 * 320 + 142})
        EXPECT_NE(double_buffer[neighbour], at);

    EXPECT_EQ(num_textures, 1);
    // Texture numbers in a track count from 1, so the wall's 1 is textures[0].
    EXPECT_EQ(game->walls[0].tex, &game->textures[0]);
    EXPECT_EQ(far_heap_blocks_in_use(), blocks_before + 2 + 1 + 5);   // the arrays, the texture, the frames
    release_loaded_blocks(game.get());
    EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);
}

TEST_F(StartUp, AMissingSheetCutsTheFramesFromTheLastTexturePicture) {
    // The rectangle's corners are both included: 0 0 9 9 gives a texture 10 pixels wide and 10
    // high, hence the row stride of 10 below against the frame's 45.
    ASSERT_EQ(start("1\ntex.pcx 0 0 9 9\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures .Couldn't open hoverpad.pcx");
    expect_frames_cut_from_the_frame();
    // Frame 0's top-left is the texture cut from the same place.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            ASSERT_EQ(game->sprite_frames[0].pixels[r * 45 + c], game->textures[0].pixels[r * 10 + c]);
    // Rules out a blank picture, which would pass the comparison above.
    EXPECT_NE(game->sprite_frames[0].pixels[0], game->sprite_frames[0].pixels[1]);
    release_loaded_blocks(game.get());
}

TEST_F(StartUp, ATrackThatDoesNotLoadLeavesNoBlocks) {
    struct Failed {
        const char* what;
        const char* track;   // null: no track file
        std::string output;
    };
    // Both bad tracks fail after their first texture has loaded, so there are blocks to give back.
    // Column 320 is one past the last, 319, and the number after "track:" is the line at fault.
    const Failed cases[] = {
        {"no track", nullptr, "Couldn't open track"},
        {"a bad second texture", "2\ntex.pcx 0 0 9 9\ntex.pcx 0 0 320 9\n0\n",
         "Loading textures .track:3: rectangle 0 0 320 9 is not inside 320x200\n"},
        {"a bad wall", "1\ntex.pcx 0 0 9 9\n1\n0 0 1 1 2\n",
         "Loading textures .track:4: texture number 2 is not between 1 and 1\n"},
    };
    for (const Failed& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path() / "track");
        if (c.track) dir.write("track", c.track);
        // Filled again each round, or nulls left by the previous case would satisfy
        // expect_no_blocks.
        std::memset(game.get(), 0xAB, sizeof(Game));
        // The output is captured here because start would write a track file, which the first case
        // must not have.
        testing::internal::CaptureStdout();
        EXPECT_EQ(start_up_loading(game.get()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        expect_no_blocks();
    }
}

TEST_F(StartUp, AFrameBlockThatCannotBeHadStopsTheStart) {
    dir.write("hoverpad.pcx", cube_picture(sheet_value));
    for (int taken = 0; taken < 5; ++taken) {
        SCOPED_TRACE(taken);
        // With taken = 3, five requests succeed and the fourth frame's fails, so three frames must
        // be released along with the texture. No wall array is counted, as the track has no walls.
        far_heap_fail_after(2 + taken);   // the texture array and block, then this many frames
        EXPECT_EQ(start("1\ntex.pcx 0 0 9 9\n0\n"), 0);
        // This string hides the fixture's start from here to the end of the loop body, so the call
        // has to come first.
        const std::string start = "Loading textures .Out of memory! Only ";
        EXPECT_EQ(out.substr(0, start.size()), start);
        // The byte count in the middle is left unchecked; the ending is 12 characters with its
        // newline.
        EXPECT_EQ(out.substr(out.size() - 12), " bytes left\n");
        expect_no_blocks();
        far_heap_reset();
    }
}

TEST_F(StartUp, ReleaseGivesEveryBlockBackOnce) {
    dir.write("hoverpad.pcx", cube_picture(sheet_value));
    ASSERT_EQ(start("3\ntex.pcx 0 0 1 1\ntex.pcx 2 2 3 3\ntex.pcx 4 4 5 5\n0\n"), 1);
    EXPECT_EQ(far_heap_blocks_in_use(), blocks_before + 1 + 3 + 5);   // the array, the textures, the frames
    release_loaded_blocks(game.get());
    expect_no_blocks();
    // The first release left the pointers null, as just checked, so this one finds nothing to
    // free.
    release_loaded_blocks(game.get());   // twice is harmless
    EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);
}

}   // namespace
