// The track loader: the tokenizer, cutting textures, the walls' line
// equations, the line reader's limits, and every track it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "assets/track_fixture.h"
#include "common/loaded_wall.h"
#include "display/palette.h"
#include "display/video.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- nextword ----

struct WordCase {
    const char* line;
    const char* word;
    const char* rest;
};

TEST(NextWord, TakesTheFirstWordAndLeavesItsSeparator) {
    const WordCase cases[] = {
        {"  abc def\n", "abc", " def\n"},
        {" def\n", "def", "\n"},
        {"\n", "", ""},
        {"", "", ""},
        {"  \n \n  ", "", ""},
        {"a\tb c", "a\tb", " c"},   // a tab does not separate
        {"\n\nx\ny", "x", "\ny"},   // a line feed does
        {"word", "word", ""},
        {"\t", "\t", ""},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.line);
        char line[track_line_size];
        char word[track_line_size];
        std::strcpy(line, c.line);
        std::memset(word, 'x', sizeof word);
        nextword(line, word);
        EXPECT_STREQ(word, c.word);
        EXPECT_STREQ(line, c.rest);
    }
}

TEST(NextWord, ThreeCallsOnOneLine) {
    char line[track_line_size] = "  abc def\n";
    char word[track_line_size];
    nextword(line, word);
    EXPECT_STREQ(word, "abc");
    EXPECT_STREQ(line, " def\n");
    nextword(line, word);
    EXPECT_STREQ(word, "def");
    EXPECT_STREQ(line, "\n");
    nextword(line, word);
    EXPECT_STREQ(word, "");
    EXPECT_STREQ(line, "");
}

TEST(NextWord, AWordAsLongAsTheLineIsTakenWhole) {
    std::string long_word(98, 'w');
    char line[track_line_size];
    std::strcpy(line, (long_word + "\n").c_str());
    char word[track_line_size];
    nextword(line, word);
    EXPECT_EQ(std::string(word), long_word);
    EXPECT_STREQ(line, "\n");
}

// ---- load_level ----

// Register i holds a colour of its own and each picture's palette entry i
// is that colour, so the remap keeps every value as it is.
std::vector<fixture::Rgb> identity_palette() {
    std::vector<fixture::Rgb> c(256);
    for (int i = 0; i < 256; ++i)
        c[i] = fixture::Rgb{static_cast<std::uint8_t>((i & 63) << 2), static_cast<std::uint8_t>((i >> 6) << 2), 0};
    return c;
}

std::uint8_t a_pixel(int x, int y) { return static_cast<std::uint8_t>((x + 7 * y) & 0xFF); }
std::uint8_t b_pixel(int x, int y) { return static_cast<std::uint8_t>((3 * x + y + 1) & 0xFF); }

Bytes picture(std::uint8_t (*pixel)(int, int)) {
    Bytes p(frame_size);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p[y * 320 + x] = pixel(x, y);
    return p;
}

class TrackLoader : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        Machine& m = machine();
        for (int i = 0; i < 256; ++i) {
            m.dac[i][0] = static_cast<std::uint8_t>(i & 63);
            m.dac[i][1] = static_cast<std::uint8_t>(i >> 6);
            m.dac[i][2] = 0;
        }
        dir.write("a.pcx", fixture::pcx_file(picture(a_pixel), identity_palette()));
        dir.write("b.pcx", fixture::pcx_file(picture(b_pixel), identity_palette()));
    }

    // Texture i holds the rectangle of the picture at (x, y), width by height.
    void expect_cut(int i, std::uint8_t (*pixel)(int, int), int x, int y, int width, int height) {
        const Texture& t = textures[i];
        ASSERT_EQ(t.width, width);
        ASSERT_EQ(t.height, height);
        ASSERT_NE(t.pixels, nullptr);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                ASSERT_EQ(t.pixels[r * width + c], pixel(x + c, y + r)) << "row " << r << " column " << c;
    }
};

std::uint8_t zero_pixel(int, int) { return 0; }

TEST_F(TrackLoader, CornersInEitherOrder) {
    struct Corners {
        const char* words;
        int x, y, width, height;
    };
    const Corners cases[] = {
        {"0 0 63 63", 0, 0, 64, 64},      {"63 63 0 0", 0, 0, 64, 64},     {"10 5 10 5", 10, 5, 1, 1},
        {"0 0 319 199", 0, 0, 320, 200},  {"319 0 0 199", 0, 0, 320, 200}, {"100 20 40 90", 40, 20, 61, 71},
        {"40 90 100 20", 40, 20, 61, 71},
    };
    for (const Corners& c : cases) {
        SCOPED_TRACE(c.words);
        ASSERT_EQ(load(std::string("1\na.pcx ") + c.words + "\n0\n"), 1);
        EXPECT_EQ(out, "Loading textures .");
        expect_cut(0, a_pixel, c.x, c.y, c.width, c.height);
        free_textures();
    }
}

TEST_F(TrackLoader, TexturesAndWallsAsTheFileGivesThem) {
    ASSERT_EQ(load("2\n"
                   "a.pcx 0 0 3 2\n"
                   "b.pcx 5 6 7 8 words after the fifth\n"
                   "4\n"
                   "0 0 10 5 2\n"
                   "4 0 4 9 1\n"
                   "1 3 6 3 1\n"
                   "-1.5 2e1 3.25 .5 1 more\n"),
              1);
    EXPECT_EQ(out, "Loading textures ..");
    EXPECT_EQ(num_textures, 2);
    EXPECT_EQ(num_walls, 4);
    expect_cut(0, a_pixel, 0, 0, 4, 3);
    expect_cut(1, b_pixel, 5, 6, 3, 3);

    EXPECT_EQ(walls[0].x1, 0.0);
    EXPECT_EQ(walls[0].y2, 5.0);
    EXPECT_EQ(walls[0].slope, 0.5);
    EXPECT_EQ(walls[0].intercept, 0.0);
    EXPECT_EQ(walls[0].tex, &textures[1]);

    // x2 = x1: no line equation is written (a division by 0 would leave inf
    // or NaN); the fresh array's 0 stays.
    EXPECT_EQ(walls[1].x1, 4.0);
    EXPECT_EQ(walls[1].y2, 9.0);
    EXPECT_EQ(walls[1].slope, 0.0);
    EXPECT_EQ(walls[1].intercept, 0.0);
    EXPECT_EQ(walls[1].tex, &textures[0]);

    EXPECT_EQ(walls[2].slope, 0.0);
    EXPECT_EQ(walls[2].intercept, 3.0);

    const double x1 = -1.5, y1 = 20.0, x2 = 3.25, y2 = 0.5;
    const double slope = (y2 - y1) / (x2 - x1);
    EXPECT_EQ(walls[3].x1, x1);
    EXPECT_EQ(walls[3].y1, y1);
    EXPECT_EQ(walls[3].x2, x2);
    EXPECT_EQ(walls[3].y2, y2);
    EXPECT_EQ(walls[3].slope, slope);
    EXPECT_EQ(walls[3].intercept, y1 - slope * x1);

    // The record the map, the track check and the tests make of a wall
    // (common/loaded_wall.h) is the loader's, field for field.
    for (int i = 0; i < num_walls; ++i) {
        const Wall& w = walls[i];
        const Wall made = loaded_wall(w.x1, w.y1, w.x2, w.y2, w.tex);
        EXPECT_EQ(std::memcmp(&made, &w, sizeof w), 0) << "wall " << i;
    }
}

TEST_F(TrackLoader, CountLinesAreReadAsAWhole) {
    struct Count {
        const char* line;
        int textures;
    };
    const Count cases[] = {
        {"3 textures follow\n", 3}, {"  2\n", 2}, {"+1\n", 1}, {"x\n", 0}, {"\n", 0}, {"-4\n", -4},
    };
    for (const Count& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(load(std::string(c.line) + "a.pcx 0 0 0 0\na.pcx 0 0 0 0\na.pcx 0 0 0 0\n"), 1);
        EXPECT_EQ(num_textures, c.textures);
        EXPECT_EQ(out, "Loading textures " + std::string(c.textures > 0 ? c.textures : 0, '.'));
        free_textures();
    }
}

TEST_F(TrackLoader, NoCountsNoRecords) {
    ASSERT_EQ(load("0\n-7 walls\n1 2 3 4 5\n"), 1);
    EXPECT_EQ(out, "Loading textures ");
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(num_walls, -7);
    EXPECT_EQ(textures, nullptr);
    EXPECT_EQ(walls, nullptr);
}

TEST_F(TrackLoader, AnEmptyFileIsAnEmptyTrack) {
    ASSERT_EQ(load(""), 1);
    EXPECT_EQ(out, "Loading textures ");
    EXPECT_EQ(num_textures, 0);
    EXPECT_EQ(num_walls, 0);
}

TEST_F(TrackLoader, AMissingPictureCutsFromThePreviousOne) {
    ASSERT_EQ(load("3\nnone.pcx 1 2 3 4\na.pcx 0 0 9 9\ngone.pcx 10 20 12 22\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures Couldn't open none.pcx..Couldn't open gone.pcx.");
    expect_cut(0, zero_pixel, 1, 2, 3, 3);   // the frame as cleared
    expect_cut(1, a_pixel, 0, 0, 10, 10);
    expect_cut(2, a_pixel, 10, 20, 3, 3);
    EXPECT_EQ(fixture::frame(), picture(a_pixel));   // the last picture that opened
}

TEST_F(TrackLoader, ABlankTextureLineCutsOnePixel) {
    std::memset(double_buffer, 0, frame_size);
    double_buffer[0] = 77;
    ASSERT_EQ(load("1\n\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures Couldn't open .");
    ASSERT_EQ(textures[0].width, 1);
    ASSERT_EQ(textures[0].height, 1);
    EXPECT_EQ(textures[0].pixels[0], 77);
}

// A line missing at the end of the file is what the line before left in
// the buffer once its words were taken: here the words past the fifth.
TEST_F(TrackLoader, ALineMissingAtTheEndIsWhatTheLineBeforeLeft) {
    ASSERT_EQ(load("1\na.pcx 0 0 1 1\n2\n0 0 10 5 1 3 4 13 14 1"), 1);   // no line end either
    EXPECT_EQ(num_walls, 2);
    EXPECT_EQ(walls[1].x1, 3.0);
    EXPECT_EQ(walls[1].y2, 14.0);
    EXPECT_EQ(walls[1].slope, 1.0);
    EXPECT_EQ(walls[1].tex, &textures[0]);
    free_textures();

    // The second texture line and the wall count come from the first texture line.
    ASSERT_EQ(load("2\na.pcx 0 0 1 1 b.pcx 2 2 4 4\n"), 1);
    EXPECT_EQ(out, "Loading textures ..");
    expect_cut(1, b_pixel, 2, 2, 3, 3);
    EXPECT_EQ(num_walls, 0);
}

TEST_F(TrackLoader, ALongLineIsReadInPieces) {
    // 99 characters fill the buffer; the rest of the line, "1\n", is the wall count.
    std::string texture_line = "a.pcx 0 0 1 1";
    texture_line.resize(99, ' ');
    ASSERT_EQ(load("1\n" + texture_line + "1\n0 0 10 5 1\n"), 1);
    EXPECT_EQ(num_walls, 1);
    EXPECT_EQ(walls[0].slope, 0.5);
    free_textures();

    // The pieces share their line's number.
    ASSERT_EQ(load("1\n" + texture_line + "1\n0 0 10 5 4\n"), 0);
    EXPECT_EQ(out, "Loading textures .track:3: texture number 4 is not between 1 and 1\n");
}

TEST_F(TrackLoader, AWordLongerThan49IsTakenWhole) {
    const std::string name = std::string(70, 'p') + ".pcx";
    dir.write(name, fixture::pcx_file(picture(b_pixel), identity_palette()));
    ASSERT_EQ(load("1\n" + name + " 2 3 4 5\n0\n"), 1);
    EXPECT_EQ(out, "Loading textures .");
    expect_cut(0, b_pixel, 2, 3, 3, 3);
}

// Each limit holds a track that fills it and refuses one record more, with
// the count as read: the raised limits by default, the original's when set.
TEST_F(TrackLoader, TracksUpToTheLimits) {
    struct Limit {
        TrackLimits limits;
        const char* more_textures;
        const char* more_walls;
    };
    const Limit cases[] = {
        {{track_texture_limit, track_wall_limit},
         "Loading textures track:1: 256 textures, at most 255 fit\n",
         "Loading textures track:2: 32768 walls, at most 32767 fit\n"},
        {{original_texture_limit, original_wall_limit},
         "Loading textures track:1: 11 textures, at most 10 fit\n",
         "Loading textures track:2: 201 walls, at most 200 fit\n"},
    };
    for (const Limit& c : cases) {
        const int t = c.limits.textures, w = c.limits.walls;
        SCOPED_TRACE(w);
        set_track_limits(c.limits);
        std::string track = std::to_string(t) + "\n";
        for (int i = 0; i < t; ++i) {
            std::string x = std::to_string(i % 10);
            track += "a.pcx " + x + " 0 " + x + " 0\n";
        }
        track += std::to_string(w) + "\n";
        for (int i = 0; i < w; ++i)
            track += std::to_string(i) + " 0 " + std::to_string(i + 1) + " 1 " + std::to_string(t) + "\n";
        ASSERT_EQ(load(track), 1);
        EXPECT_EQ(out, "Loading textures " + std::string(t, '.'));
        EXPECT_EQ(textures[t - 1].pixels[0], a_pixel((t - 1) % 10, 0));
        EXPECT_EQ(walls[w - 1].x1, w - 1.0);
        EXPECT_EQ(walls[w - 1].tex, &textures[t - 1]);

        EXPECT_EQ(load(std::to_string(t + 1) + "\n"), 0);
        EXPECT_EQ(out, c.more_textures);
        EXPECT_EQ(load("0\n" + std::to_string(w + 1) + "\n"), 0);
        EXPECT_EQ(out, c.more_walls);
    }
}

TEST_F(TrackLoader, RefusedTracksNameTheFileAndLine) {
    struct Refused {
        const char* what;
        std::string track;
        std::string output;
    };
    const Refused cases[] = {
        {"too many textures", "256\n", "Loading textures track:1: 256 textures, at most 255 fit\n"},
        {"a count that does not fit 16 bits", "65539\n", "Loading textures track:1: 65539 textures, at most 255 fit\n"},
        {"too many walls", "0\n32768\n", "Loading textures track:2: 32768 walls, at most 32767 fit\n"},
        {"a wall count that saturates 16 bits", "0\n99999\n",
         "Loading textures track:2: 99999 walls, at most 32767 fit\n"},
        {"texture number 0", "1\na.pcx 0 0 1 1\n1\n0 0 1 1 0\n",
         "Loading textures .track:4: texture number 0 is not between 1 and 1\n"},
        {"texture number past T", "2\na.pcx 0 0 1 1\nb.pcx 0 0 1 1\n2\n0 0 1 1 2\n0 0 1 1 3\n",
         "Loading textures ..track:6: texture number 3 is not between 1 and 2\n"},
        {"a texture number missing", "1\na.pcx 0 0 1 1\n1\n0 0 1 1\n",
         "Loading textures .track:4: texture number 0 is not between 1 and 1\n"},
        {"walls without textures", "0\n1\n0 0 1 1 1\n",
         "Loading textures track:3: texture number 1 is not between 1 and 0\n"},
        {"a texture number past 16 bits", "1\na.pcx 0 0 1 1\n1\n0 0 1 1 65537\n",
         "Loading textures .track:4: texture number 65537 is not between 1 and 1\n"},
        {"rectangle past the right edge", "1\na.pcx 0 0 320 10\n0\n",
         "Loading textures track:2: rectangle 0 0 320 10 is not inside 320x200\n"},
        {"rectangle past the bottom", "1\na.pcx 0 200 5 5\n0\n",
         "Loading textures track:2: rectangle 0 200 5 5 is not inside 320x200\n"},
        {"rectangle left of the frame", "2\na.pcx 0 0 1 1\na.pcx -1 0 5 5\n0\n",
         "Loading textures .track:3: rectangle -1 0 5 5 is not inside 320x200\n"},
        {"rectangle above the frame", "1\na.pcx 5 5 0 -3\n0\n",
         "Loading textures track:2: rectangle 5 5 0 -3 is not inside 320x200\n"},
        {"an infinite wall end", "1\na.pcx 0 0 1 1\n1\n0 inf 1 1 1\n",
         "Loading textures .track:4: wall end inf is not a finite number\n"},
        {"a wall end out of range", "1\na.pcx 0 0 1 1\n1\n0 0 1e999 1 1\n",
         "Loading textures .track:4: wall end 1e999 is not a finite number\n"},
        {"a wall end that is no number", "1\na.pcx 0 0 1 1\n1\nnan 0 1 1 1\n",
         "Loading textures .track:4: wall end nan is not a finite number\n"},
        {"the second wall", "1\na.pcx 0 0 1 1\n2\n0 0 1 1 1\n0 0 1 -INFINITY 1\n",
         "Loading textures .track:5: wall end -INFINITY is not a finite number\n"},
        // A refused record on a line the file does not have: it ended early.
        {"a missing wall line", "1\na.pcx 0 0 1 1\n2\n-5 0 0 0 1\n",
         "Loading textures .track:5: the file ends before wall 2 of 2\n"},
        {"a missing wall line after a long one", "1\na.pcx 0 0 1 1\n3\n0 0 1 1 1 0 0 2 2 1 inf",
         "Loading textures .track:6: the file ends before wall 3 of 3\n"},
        {"a missing texture line", "2\na.pcx 0 0 1 1 b.pcx 0 0 400 1\n",
         "Loading textures .track:3: the file ends before texture 2 of 2\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.track), 0);
        EXPECT_EQ(out, c.output);
        free_textures();
    }
}

TEST_F(TrackLoader, ARefusedTrackIsClosed) {
    // Each refusal closes the file: none is left open after many.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(load("256\n"), 0);
}

TEST_F(TrackLoader, OutOfMemory) {
    num_walls = 42;
    far_heap_fail_after(2);   // the texture array and the first block
    ASSERT_EQ(load("3\na.pcx 0 0 3 3\nb.pcx 0 0 7 1\na.pcx 0 0 1 1\n1\n0 0 1 1 1\n"), 0);
    const std::string start = "Loading textures .Out of memory! Only ";
    ASSERT_EQ(out.substr(0, start.size()), start);
    const std::string count = out.substr(start.size());
    EXPECT_TRUE(count.size() > 12 && count.compare(count.size() - 12, 12, " bytes left\n") == 0) << out;
    EXPECT_NE(count.find_first_of("0123456789"), std::string::npos) << out;
    EXPECT_EQ(num_textures, 3);
    expect_cut(0, a_pixel, 0, 0, 4, 4);
    EXPECT_EQ(textures[1].width, 8);
    EXPECT_EQ(textures[1].height, 2);
    EXPECT_EQ(textures[1].pixels, nullptr);
    EXPECT_EQ(textures[2].width, 0);   // never reached
    EXPECT_EQ(num_walls, 42);
    EXPECT_EQ(walls, nullptr);
}

// The arrays themselves come from the far heap: no room for them is the
// same message, with everything before it kept for free_level.
TEST_F(TrackLoader, NoRoomForTheArrays) {
    const std::string track = "1\na.pcx 0 0 3 3\n2\n0 0 1 1 1\n1 1 2 2 1\n";
    for (int room : {0, 2}) {
        SCOPED_TRACE(room);
        far_heap_fail_after(room);
        ASSERT_EQ(load(track), 0);
        const std::string start =
            room ? "Loading textures .Out of memory! Only " : "Loading textures Out of memory! Only ";
        EXPECT_EQ(out.compare(0, start.size(), start), 0) << out;
        EXPECT_EQ(walls, nullptr);
        EXPECT_EQ(textures != nullptr, room > 0);
        far_heap_reset();
    }
}

TEST_F(TrackLoader, ATrackThatCannotBeOpened) {
    mkdir((dir.path() / "folder").c_str(), 0755);
    for (const char* name : {"track", "folder"}) {
        SCOPED_TRACE(name);
        Machine& m = machine();
        m.cursor_column = 5;
        m.cursor_row = 7;
        EXPECT_EQ(load_file(name), 0);
        EXPECT_EQ(out, std::string("Couldn't open ") + name);
        EXPECT_EQ(num_textures, -99);
        EXPECT_EQ(num_walls, -99);
        EXPECT_EQ(m.cursor_row, 7);   // printed where the cursor stood
    }
}

TEST_F(TrackLoader, TheProgressLineStartsAtTheTopLeft) {
    Machine& m = machine();
    m.cursor_column = 5;
    m.cursor_row = 7;
    ASSERT_EQ(load("1\na.pcx 0 0 1 1\n0\n"), 1);
    EXPECT_EQ(m.cursor_row, 1);
    EXPECT_EQ(m.cursor_column, 19);   // after "Loading textures ."
}

}   // namespace
