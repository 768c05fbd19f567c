// The loaders on files made to break them: counts alone, counts out of
// range, very long lines, NUL bytes and garbage, odd number words, pictures
// that never end their runs, tracks naming themselves or directories as
// pictures, and files that cannot be read. Each gets the loader's message or
// its defined behaviour; the sanitizer build sees that nothing else happens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "assets/track_fixture.h"
#include "display/video.h"
#include "game/game.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture of value 7 everywhere, palette entry 7 the cube's (0, 0, 62),
// so cube register 36 is what a cut texture holds.
std::string blue_picture() {
    std::vector<fixture::Rgb> colours(256, fixture::Rgb{0, 0, 0});
    colours[7] = fixture::Rgb{0, 0, 248};
    return fixture::pcx_file(Bytes(frame_size, 7), colours);
}
constexpr std::uint8_t blue = 36;

class Hostile : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        write_colour_cube();
        dir.write("a.pcx", blue_picture());
        mkdir((dir.path() / "d").c_str(), 0755);
    }

    // Loaded again and again in one test: each load starts afresh.
    std::int16_t load(const std::string& track) {
        free_textures();
        num_textures = -99;
        num_walls = -99;
        return TrackFixture::load(track);
    }
};

// A track that has its counts and nothing else: every line after them is
// what the line buffer still holds.
TEST_F(Hostile, ATrackOfOnlyCounts) {
    // Three textures: the first from the line "5", the others from the empty rest.
    ASSERT_EQ(load("3\n5\n"), 1);
    EXPECT_EQ(out, "Loading textures Couldn't open 5.Couldn't open .Couldn't open .");
    EXPECT_EQ(num_textures, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(textures[i].width, 1);
        EXPECT_EQ(textures[i].height, 1);
    }
    EXPECT_EQ(num_walls, 0);

    // Walls without textures: the first wall line is the count line again,
    // and it is past the end of the file.
    EXPECT_EQ(load("0\n3\n"), 0);
    EXPECT_EQ(out, "Loading textures track:3: the file ends before wall 1 of 3\n");
    EXPECT_EQ(num_walls, 3);

    ASSERT_EQ(load("0\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures ");
}

TEST_F(Hostile, CountsFarOutOfRange) {
    struct Count {
        const char* track;
        std::int16_t result, textures, walls;
        const char* output;
    };
    const Count cases[] = {
        {"-32768\n-32768\n", 1, -32768, -32768, "Loading textures "},
        {"-99999999999999999999\n-1\n", 1, -32768, -1, "Loading textures "},   // saturates: no textures
        {"0\n-99999999999999999999\n", 1, 0, -32768, "Loading textures "},
        {"32767\n", 0, 32767, -99, "Loading textures track:1: 32767 textures, at most 255 fit\n"},
        {"0\n65736\n", 0, 0, 32767, "Loading textures track:2: 65736 walls, at most 32767 fit\n"},
        // More digits than a long holds: not the long's end, which the file never said.
        {"99999999999999999999\n", 0, 32767, -99,
         "Loading textures track:1: more than 32,767 textures, at most 255 fit\n"},
        {"0\n99999999999999999999\n", 0, 0, 32767,
         "Loading textures track:2: more than 32,767 walls, at most 32767 fit\n"},
    };
    for (const Count& c : cases) {
        SCOPED_TRACE(c.track);
        EXPECT_EQ(load(c.track), c.result);
        EXPECT_EQ(num_textures, c.textures);
        EXPECT_EQ(num_walls, c.walls);
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(walls, nullptr);
        EXPECT_EQ(textures, nullptr);
    }
}

// A line of 10,000 characters is read in pieces of 99, each piece taken as
// the next line; no word or line buffer is overrun.
TEST_F(Hostile, LinesOf10000Characters) {
    // A texture name of 10,000 letters: its first 99 are the name, the next
    // piece is the wall count (no digits: 0).
    ASSERT_EQ(load("1\n" + std::string(10000, 'n') + " 0 0 1 1\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures Couldn't open " + std::string(99, 'n') + ".");
    EXPECT_EQ(num_walls, 0);
    EXPECT_EQ(textures[0].width, 1);

    // A count line of 10,000 spaces before the count: the first piece holds no digit.
    ASSERT_EQ(load(std::string(10000, ' ') + "2\n"), 1);
    EXPECT_EQ(num_textures, 0);

    // A wall line of 10,000 characters: its first piece is the wall, the
    // second piece (spaces, so ends of 0 and texture 0) the next wall, refused
    // under the long line's own number.
    EXPECT_EQ(load("1\na.pcx 0 0 1 1\n2\n1 2 3 4 1" + std::string(10000, ' ') + "\n5 6 7 8 1\n"), 0);
    EXPECT_EQ(out, "Loading textures .track:4: texture number 0 is not between 1 and 1\n");
    EXPECT_EQ(walls[0].x2, 3.0);
    EXPECT_EQ(walls[1].x1, 0.0);   // not reached
}

// A NUL byte ends the line's text for the loader; what follows it on that
// line is not read, and the lines after keep their numbers in messages.
TEST_F(Hostile, NulBytesInATrack) {
    using namespace std::string_literals;
    ASSERT_EQ(load("1\0 junk\na.pcx\0.gone 0 0 9 9\n0\n"s), 1);
    EXPECT_EQ(out, "Loading textures .");
    EXPECT_EQ(textures[0].width, 1) << "the corners were after the NUL";
    EXPECT_EQ(textures[0].pixels[0], blue);

    EXPECT_EQ(load("1\0\na.pcx 0 0 1 1\n1\n0 0 1 1 5\n"s), 0);
    EXPECT_EQ(out, "Loading textures .track:4: texture number 5 is not between 1 and 1\n");

    EXPECT_EQ(load("\0\0\0\0"s), 1);
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(num_walls, 0);
}

// Garbage bytes: loaded or refused, and a refusal names the file and line.
TEST_F(Hostile, BinaryGarbageAsATrack) {
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<char>(state >> 16);
    };
    for (int run = 0; run < 200; ++run) {
        // Mostly digits, spaces and line ends, so the loader reads past the counts.
        std::string track;
        for (int i = 0; i < 600; ++i) {
            char c = next();
            unsigned pick = static_cast<unsigned char>(c) % 8;
            track += pick < 3    ? static_cast<char>('0' + static_cast<unsigned char>(c) % 10)
                     : pick == 3 ? ' '
                     : pick == 4 ? '\n'
                                 : c;
        }
        SCOPED_TRACE("run " + std::to_string(run));
        std::int16_t result = load(track);
        ASSERT_TRUE(result == 0 || result == 1);
        if (result == 0) {
            EXPECT_NE(out.find("track:"), std::string::npos) << out;
            EXPECT_EQ(out.back(), '\n') << out;
        } else {
            EXPECT_LE(num_textures, track_texture_limit);
            EXPECT_LE(num_walls, track_wall_limit);
        }
    }
}

// Number words are read as strtol (base 10) and strtod read them.
TEST_F(Hostile, OddNumberWords) {
    // As counts: 1e400 is 1, nan and 0x10 are 0, -0 is 0.
    ASSERT_EQ(load("1e400\na.pcx 0 0 1 1\nnan\n"), 1);
    EXPECT_EQ(num_textures, 1);
    EXPECT_EQ(num_walls, 0);
    ASSERT_EQ(load("0x10\n-0\n"), 1);
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(num_walls, 0);

    // As corners: 0x10 is 0, 1e400 is 1, nan is 0, -0 is 0.
    ASSERT_EQ(load("1\na.pcx 0x10 -0 1e400 nan\n0\n"), 1);
    EXPECT_EQ(textures[0].width, 2);
    EXPECT_EQ(textures[0].height, 1);

    // As wall ends: 0x10 is 16 (a hexadecimal real), -0 is minus zero, and a
    // wall from -0 to 0 has no slope: its x2 - x1 is 0.
    ASSERT_EQ(load("1\na.pcx 0 0 1 1\n2\n-0 0x10 0 16 1\n0x1p-2 -0 1e3 nan(1) 1\n"), 0);
    EXPECT_EQ(out, "Loading textures .track:5: wall end nan(1) is not a finite number\n");
    EXPECT_EQ(walls[0].x1, 0.0);
    EXPECT_TRUE(std::signbit(walls[0].x1));
    EXPECT_EQ(walls[0].y1, 16.0);
    EXPECT_EQ(walls[0].slope, 0.0);   // x2 = x1: not written
    EXPECT_EQ(walls[0].intercept, 0.0);
    // A word's control bytes are not sent to the terminal.
    EXPECT_EQ(load("1\na.pcx 0 0 1 1\n1\ninf\x1b[2J 0 1 1 1\n"), 0);
    EXPECT_EQ(out, "Loading textures .track:4: wall end inf?[2J is not a finite number\n");

    // As texture numbers: 1e400 is 1; 0x10, -0 and nan are 0.
    ASSERT_EQ(load("1\na.pcx 0 0 1 1\n1\n0 0 1 1 1e400\n"), 1);
    EXPECT_EQ(walls[0].tex, &textures[0]);
    for (const char* word : {"0x10", "-0", "nan"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(load(std::string("1\na.pcx 0 0 1 1\n1\n0 0 1 1 ") + word + "\n"), 0);
        EXPECT_EQ(out, "Loading textures .track:4: texture number 0 is not between 1 and 1\n");
    }
    const std::pair<const char*, const char*> huge[] = {{"99999999999999999999", "more than 32,767"},
                                                        {"-99999999999999999999", "less than -32,768"}};
    for (const auto& [word, said] : huge) {
        EXPECT_EQ(load(std::string("1\na.pcx 0 0 1 1\n1\n0 0 1 1 ") + word + "\n"), 0);
        EXPECT_EQ(out, std::string("Loading textures .track:4: texture number ") + said + " is not between 1 and 1\n");
    }
}

// What a texture line can name besides a picture: the track itself, a
// directory, an empty file. The loading goes on and cuts from the frame as
// the last picture that opened left it.
TEST_F(Hostile, PicturesThatAreNoPictures) {
    dir.write("empty.pcx", "");
    dir.write("e\x07.pcx", "");
    struct Named {
        const char* name;
        const char* message;
    };
    const Named cases[] = {
        {"track", "track is too short for a picture"},
        {"d", "Couldn't open d"},
        {".", "Couldn't open ."},
        {"empty.pcx", "empty.pcx is too short for a picture"},
        // A name's control bytes are shown as '?', never sent to the terminal.
        {"\x1b]0;owned\x07", "Couldn't open ?]0;owned?"},
        {"e\x07.pcx", "e?.pcx is too short for a picture"},
    };
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(std::string("2\na.pcx 0 0 0 0\n") + c.name + " 5 5 6 6\n0\n"), 1);
        EXPECT_EQ(out, std::string("Loading textures .") + c.message + ".");
        ASSERT_NE(textures[1].pixels, nullptr);
        EXPECT_EQ(textures[1].pixels[0], blue);
        EXPECT_EQ(fixture::frame(), Bytes(frame_size, blue));
    }

    // A track long enough to be taken for a picture is decoded as one: its
    // text is the pixel data and its last 768 bytes the palette.
    std::string track = "1\ntrack 0 0 319 199\n0\n";
    track.resize(4000, '#');
    ASSERT_EQ(load(track), 1);
    EXPECT_EQ(out, "Loading textures .");
    EXPECT_EQ(textures[0].width, 320);
    EXPECT_EQ(textures[0].height, 200);
}

TEST(HostilePcx, ShortFilesAndRunsThatNeverEnd) {
    ScratchDir dir;
    fixture::power_on();
    auto load = [&dir](const std::string& bytes, std::int16_t mode, std::string* out) {
        dir.write("p.pcx", bytes);
        testing::internal::CaptureStdout();
        std::int16_t result = PCX_LoadandShow("p.pcx", mode);
        *out = testing::internal::GetCapturedStdout();
        return result;
    };
    std::string out;
    std::memset(double_buffer, 9, frame_size);
    EXPECT_EQ(load(fixture::pcx_header().substr(0, 100), 0, &out), 0);
    EXPECT_EQ(out, "p.pcx is too short for a picture");
    EXPECT_EQ(fixture::frame(), Bytes(frame_size, 9));

    // Runs of no pixels to the end of the file: then the bytes past the end,
    // 255 each, are runs of 63 pixels of 255 until the frame is full.
    for (std::int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(load(fixture::pcx_header() + std::string(5000, '\xc0'), mode, &out), 1);
        EXPECT_EQ(out, "");
        EXPECT_EQ(fixture::frame(), Bytes(frame_size, 255));
    }

    // A file that is a run start from end to end: every run is of 63 pixels
    // of 255, and the frame ends the decoding.
    EXPECT_EQ(load(std::string(70000, '\xff'), 0, &out), 1);
    EXPECT_EQ(fixture::frame(), Bytes(frame_size, 255));

    // The last byte starts a run: its value comes from past the end.
    std::string last_run = fixture::pcx_header() + "\x05" + std::string(767, '\x00') + "\xc3";
    EXPECT_EQ(load(last_run, 0, &out), 1);
    EXPECT_EQ(double_buffer[0], 5);
    EXPECT_EQ(double_buffer[768], 255);
    EXPECT_EQ(double_buffer[770], 255);
}

// The start-up loading and the game when "track" is a directory: the
// message, no block kept, and the game ends with status 1.
TEST(HostileStartUp, ADirectoryNamedTrack) {
    ScratchDir dir;
    fixture::power_on();
    mkdir((dir.path() / "track").c_str(), 0755);
    auto game = std::make_unique<Game>();
    long blocks_before = far_heap_blocks_in_use();
    testing::internal::CaptureStdout();
    EXPECT_EQ(start_up_loading(game.get()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't open track");
    EXPECT_EQ(far_heap_blocks_in_use(), blocks_before);

    const std::string binary = std::string(HOVERPAD_BINARY_DIR) + "/hoverpad";
    if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "no game binary at " << binary;
    const std::string command = "'" + binary + "' --headless --frames 2 > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(dir.path() / "out.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string said = text.str();
    while (!said.empty() && said.back() == '\n') said.pop_back();
    EXPECT_EQ(said, "Couldn't open track");
}

// Files that exist but cannot be read: the track (the loader's message,
// nothing loaded), a texture picture and the sprite sheet (their message,
// and the loading goes on).
TEST_F(Hostile, UnreadableFiles) {
    chmod(dir.path().c_str(), 0755);   // the child must be able to look inside
    dir.write("track", "1\na.pcx 0 0 1 1\n0\n");
    dir.write("b.pcx", blue_picture());

    struct Case {
        const char* unreadable;
        const char* output;
    };
    const Case cases[] = {
        {"track", "Couldn't open track"},
        {"a.pcx", "Loading textures Couldn't open a.pcx."},
        {"hoverpad.pcx", "Loading textures .Couldn't open hoverpad.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreadable);
        dir.write("a.pcx", blue_picture());
        dir.write("hoverpad.pcx", blue_picture());
        chmod((dir.path() / c.unreadable).c_str(), 0);
        testing::internal::CaptureStdout();
        int result = child_process::unprivileged([] {
            static Game game;
            if (std::fopen("track", "r") && std::fopen("a.pcx", "rb") && std::fopen("hoverpad.pcx", "rb"))
                return 3;   // everything readable: the case would test nothing
            std::int16_t loaded = start_up_loading(&game);
            if (loaded) release_loaded_blocks(&game);
            return static_cast<int>(loaded);
        });
        std::string output = testing::internal::GetCapturedStdout();
        if (result < 0) GTEST_SKIP() << "cannot run a child without privileges (setuid to nobody failed)";
        ASSERT_NE(result, 3) << "a file of mode 000 could be read";
        EXPECT_EQ(result, std::string(c.unreadable) == "track" ? 0 : 1);
        EXPECT_EQ(output, c.output);
        chmod((dir.path() / c.unreadable).c_str(), 0644);
    }
}

}   // namespace
