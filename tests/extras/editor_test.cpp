// The track editor's own logic: the text it writes gives the loader back
// exactly the values it read (bit for bit, the installed tracks and odd
// spellings alike), what it refuses to write, the steps on a track, undo
// and redo, and the live session: findings that follow the walls, the
// game's own frame as its view.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "assets/track.h"
#include "centre_line.h"
#include "drive.h"
#include "extras/editor_circuit.h"
#include "extras/editor_commands.h"
#include "extras/editor_edits.h"
#include "extras/editor_history.h"
#include "extras/editor_session.h"
#include "extras/editor_track.h"
#include "platform/pc/host.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path source = HOVERPAD_SOURCE_DIR;

// Compares representations, not values: 0.0 and -0.0 differ here though == calls them equal, and a
// NaN matches another with the same bits though == says no.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(EditorNumbers, ShortestTextReadsBackToTheSameDouble) {
    struct Case {
        double v;
        const char* text;   // what it is written as, or null: only that it reads back
    };
    // 0.3 needs one digit, while 0.1 + 0.2 is a different double and needs 17 to be told apart
    // from it. Plain notation ends between 999999999999999 and 1e15. 5e-324 is the smallest
    // positive double, where a single digit is enough.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {12.0, "12"},
        {-40.0, "-40"},
        {0.1, "0.1"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {2.5, "2.5"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1e+15"},
        {1e300, "1e+300"},
        {-1e-7, "-1e-07"},
        {5e-324, "5e-324"},
        {DBL_MAX, nullptr},
        {-DBL_MIN, nullptr},
        {123456.789, "123456.789"},
    };
    for (const Case& c : cases) {
        std::string text = shortest_number(c.v);
        EXPECT_TRUE(same_bits(std::strtod(text.c_str(), nullptr), c.v)) << text;
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
    }
    // Any finite double, from its bits.
    std::mt19937_64 random(29);
    // The generator's seed is fixed, so a failure comes back on the next run. Bit patterns that
    // are an infinity or a NaN are skipped, as the text is promised for finite values.
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        std::string text = shortest_number(v);
        ASSERT_TRUE(same_bits(std::strtod(text.c_str(), nullptr), v)) << text;
        // 24 is the longest such text: a sign, 17 digits, the point and an exponent such as e-308
        // make 1 + 17 + 1 + 5.
        ASSERT_LE(text.size(), 24u) << text;
    }
}

// The walls and texture sizes the game's loader makes of a file.
struct Loaded {
    bool ok;
    std::vector<Wall> walls;
    std::vector<std::pair<int, int>> sizes;
    // The texture of wall k as an index into the texture array. Two loads put their textures at
    // different addresses, so the pointers in the walls could not be compared.
    std::vector<long> tex;
};

// Starts from a fresh machine, so one load leaves nothing behind for the next. Everything needed
// is copied out before free_level; after it the tex pointers inside the copied walls must not be
// followed, which is why the indices are worked out first.
Loaded load(const std::string& path) {
    machine_reset(std::make_unique<BareHost>());
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    Loaded l{load_level(&textures, &walls, path.c_str()) != 0, {}, {}, {}};
    if (l.ok) {
        for (int i = 0; i < num_textures; ++i) l.sizes.push_back({textures[i].width, textures[i].height});
        for (int k = 0; k < num_walls; ++k) {
            l.walls.push_back(walls[k]);
            l.tex.push_back(walls[k].tex - textures);
        }
    }
    free_level(&textures, &walls);
    return l;
}

// Compares the coordinates and the derived slope and intercept bit for bit. The wall counts are
// asserted before the loop because it indexes both lists by the first one's size. A failed ASSERT
// leaves this function, not the test that called it.
void expect_same_load(const Loaded& a, const Loaded& b, const std::string& what) {
    ASSERT_TRUE(a.ok && b.ok) << what;
    EXPECT_EQ(a.sizes, b.sizes) << what;
    EXPECT_EQ(a.tex, b.tex) << what;
    ASSERT_EQ(a.walls.size(), b.walls.size()) << what;
    for (std::size_t k = 0; k < a.walls.size(); ++k) {
        const Wall &x = a.walls[k], &y = b.walls[k];
        EXPECT_TRUE(same_bits(x.x1, y.x1) && same_bits(x.y1, y.y1) && same_bits(x.x2, y.x2) && same_bits(x.y2, y.y2) &&
                    same_bits(x.slope, y.slope) && same_bits(x.intercept, y.intercept))
            << what << ": wall " << k + 1;
    }
}

// Read by the editor, written, read by the game: what the game read of the original.
void expect_round_trip(const fs::path& original, const std::string& what) {
    // Two checks in a row: the game must load the original and the editor's text alike, then the
    // editor must read its own text and write it again unchanged. The second catches a spelling
    // that drifts with each save even when the game reads it the same.
    EditorTrack track;
    std::string error, text;
    ASSERT_TRUE(read_editor_track(original.string(), "track", track, error)) << what << ": " << error;
    ASSERT_TRUE(editor_track_text(track, text, error)) << what << ": " << error;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before load opens it. The name is relative and lands in the current folder; both callers
    // hold a ScratchDir meanwhile.
    std::ofstream("written", std::ios::binary) << text;
    expect_same_load(load(original.string()), load("written"), what);
    EditorTrack again;
    ASSERT_TRUE(read_editor_track("written", "written", again, error)) << error;
    std::string text_again;
    ASSERT_TRUE(editor_track_text(again, text_again, error));
    EXPECT_EQ(text, text_again) << what;
}

TEST(EditorText, EveryInstalledTrackReadsBackAsTheGameReadsIt) {
    ScratchDir dir;
    std::vector<fs::path> tracks{source / "data/track", source / "bench/tracks/big/track"};
    for (const auto& d : fs::directory_iterator(source / "tracks"))
        if (fs::exists(d.path() / "track")) tracks.push_back(d.path() / "track");
    // Two tracks are named outright, so this asks for at least two more found under tracks/.
    // Without it an empty or moved folder would pass unnoticed.
    ASSERT_GT(tracks.size(), 3u);
    for (const fs::path& t : tracks) expect_round_trip(t, t.string());
}

// Spellings the loader reads its own way: the written file says the same
// values plainly.
TEST(EditorText, OddSpellingsReadBackAsTheGameReadsThem) {
    ScratchDir dir;
    // No expected values are listed, because the game's loader is the reference: whatever it makes
    // of a spelling, it must make of the rewritten file too. In the last case the first wall is 9
    // characters and the padding 90, which fills the 99 bytes exactly, so the second wall starts
    // the next read.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"hex, exponents, signs",
         "1\nw.pcx 0 0 63 63\n3\n0x10 1e3 -0x1p-2 +5 1\n1e-320 -0 .5 5. 1\n"
         "0.1000000000000000055511151231257827 3 4 5 1\n"},
        {"words after the fifth, a count read as far as it goes",
         "1 texture\nw.pcx 0 0 63 63 extra\n"
         "1 wall\n1 2 3 4 1 and more\n"},
        {"corners the other way round", "2\nw.pcx 63 63 0 0\nw.pcx 319 199 300 150\n1\n1 2 3 4 2\n"},
        {"tabs inside words", "1\nw.pcx 0 0 63 63\n1\n1\t9 2 3 4 1\n"},
        {"CR LF line ends", "1\r\nw.pcx 0 0 63 63\r\n1\r\n1 2 3 4 1\r\n"},
        {"no walls", "1\nw.pcx 0 0 63 63\n0\n"},
        {"a negative count", "-3\n-1\n"},
        {"numbers read as far as they go", "1\nw.pcx 0x 0 63.9 63\n1\n5x 2abc 3 4 1.9\n"},
        // Two walls on one line: the buffer takes 99 bytes, the rest is the next line.
        {"a line longer than the buffer", "1\nw.pcx 0 0 63 63\n2\n1 2 3 4 1" + std::string(90, ' ') + "5 6 7 8 1\n"},
    };
    for (const auto& c : cases) {
        dir.write("track", c.text);
        expect_round_trip("track", c.name);
    }
}

TEST(EditorText, ATrackTheGameRefusesIsRefusedWithTheLoadersWords) {
    ScratchDir dir;
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1\nw.pcx 0 0 63 63\n1\n1 2 3 inf 1\n", "track:4: "},
        {"1\nw.pcx 0 0 63 63\n1\n1 2 3 4 2\n", "track:4: "},
        {"1\nw.pcx 0 0 320 63\n0\n", "track:2: "},
        {"1\nw.pcx 0 0 63 63\n2\n1 2 3 4 1\n", "track:5: the file ends before wall 2 of 2"},
        {"256\n", "track:1: 256 textures"},
    };
    for (const auto& c : cases) {
        dir.write("track", c.text);
        EditorTrack track;
        std::string error;
        EXPECT_FALSE(read_editor_track("track", "track", track, error)) << c.text;
        // A search backwards from position 0 can match only at the beginning, so this asks whether
        // the error starts with the message.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    EditorTrack track;
    std::string error;
    EXPECT_FALSE(read_editor_track("nowhere", "nowhere", track, error));
    EXPECT_EQ(error, "nowhere: cannot be opened");
}

// Read for repair: past each refusal, what can be read held, every refusal said.
TEST(EditorText, ARefusedTrackIsReadOnForItsRepair) {
    ScratchDir dir;
    // A refused wall is dropped, but a refused texture keeps its place: in the second case both
    // textures are held, so wall 1's texture number 2 still means the second one. A count of 256
    // is held as 255 textures although no texture line follows. An empty file and one of
    // unreadable bytes give an empty track with no refusal.
    const struct {
        const char* text;
        std::vector<std::string> refusals;   // their beginnings
        std::size_t textures, walls;
    } cases[] = {
        {"1\nw.pcx 0 0 63 63\n3\n1 2 3 inf 1\n1 2 3 4 7\n5 6 7 8 1\n", {"track:4: ", "track:5: "}, 1, 1},
        {"2\nw.pcx 0 0 320 63\nw.pcx 0 0 9 9\n1\n1 2 3 4 2\n", {"track:2: "}, 2, 1},
        {"1\nw.pcx 0 0 63 63\n3\n1 2 3 4 1\n", {"track:5: the file ends before wall 2 of 3"}, 1, 1},
        {"256\n", {"track:1: 256 textures"}, 255, 0},
        {"", {}, 0, 0},
        {"\x01\xff\n\n\n-7\n", {}, 0, 0},
    };
    for (const auto& c : cases) {
        dir.write("track", c.text);
        EditorTrack track;
        std::string error;
        std::vector<std::string> refusals;
        // With a refusals list the function still returns false when something was refused, but
        // the track is filled in as far as it could be read.
        EXPECT_EQ(read_editor_track("track", "track", track, error, &refusals), c.refusals.empty()) << c.text;
        ASSERT_EQ(refusals.size(), c.refusals.size()) << c.text;
        for (std::size_t i = 0; i < refusals.size(); ++i)
            EXPECT_EQ(refusals[i].rfind(c.refusals[i], 0), 0u) << refusals[i];
        EXPECT_EQ(track.textures.size(), c.textures) << c.text;
        EXPECT_EQ(track.walls.size(), c.walls) << c.text;
        // Whatever is held after the repair reading must be fit to write, or the editor could not
        // save its first step.
        std::string text;
        EXPECT_TRUE(editor_track_text(track, text, error)) << c.text << error;
    }
    // The rectangle outside the picture is held cut to its edges.
    dir.write("track", "1\nw.pcx -4 0 400 250\n0\n");
    EditorTrack track;
    std::string error;
    std::vector<std::string> refusals;
    read_editor_track("track", "track", track, error, &refusals);
    ASSERT_EQ(track.textures.size(), 1u);
    // Column by column, -4 becomes 0, 400 becomes 319 and 250 becomes 199, the last column and row
    // of a 320 by 200 picture.
    EXPECT_EQ(std::vector<long>(track.textures[0].corner, track.textures[0].corner + 4),
              (std::vector<long>{0, 0, 319, 199}));
}

TEST(EditorText, WhatTheGameCouldNotReadBackIsNotWritten) {
    const EditorTexture tex{"w.pcx", {0, 0, 63, 63}};
    // Written out this takes 24 characters. Four of them, a space after each and a one-digit
    // texture number make 4 * 24 + 4 + 1 = 101, more than the 99 the loader's buffer takes.
    const double long_number = -1.2345678901234567e-300;
    const struct {
        const char* name;
        EditorTrack track;
        const char* message;   // the start of the error
    } cases[] = {
        {"a texture that is not there", {{tex}, {{0, 0, 1, 1, 2}}}, "wall 1 has texture 2"},
        {"texture 0", {{tex}, {{0, 0, 1, 1, 0}}}, "wall 1 has texture 0"},
        {"an end that is not finite", {{tex}, {{0, 0, INFINITY, 1, 1}}}, "wall 1 has an end"},
        {"a line the buffer cuts",
         {{tex}, {{long_number, long_number, long_number, long_number, 1}}},
         "wall 1 needs 101 characters"},
        {"a picture's name too long", {{{std::string(95, 'p'), {0, 0, 63, 63}}}, {}}, "texture 1 (ppp"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(editor_track_text(c.track, text, error)) << c.name;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.name << ": " << error;
    }
    EditorTrack many{{tex}, std::vector<EditorWall>(201, EditorWall{0, 0, 1, 1, 1})};
    std::string text, error;
    // The limits are shared state that outlasts the test, so they are put back below. The checks
    // in between are EXPECTs, which carry on after a failure and let the restoring call run.
    set_track_limits({original_texture_limit, original_wall_limit});
    EXPECT_FALSE(editor_track_text(many, text, error));
    EXPECT_EQ(error, "201 walls: the game takes at most 200");
    set_track_limits({track_texture_limit, track_wall_limit});
    // The same 201 walls pass under the wider limits, which shows that the count alone was the
    // reason for the refusal.
    EXPECT_TRUE(editor_track_text(many, text, error)) << error;
}

TEST(EditorText, LinesOfRecords) {
    EditorTrack t{{{"a.pcx", {0, 0, 1, 1}}, {"b.pcx", {0, 0, 1, 1}}}, {{0, 0, 1, 1, 1}, {1, 1, 2, 2, 2}}};
    EXPECT_EQ(texture_line(t, 1), 3);
    EXPECT_EQ(wall_line(t, 0), 5);
    const std::pair<long, int> walls[] = {{4, -1}, {5, 0}, {6, 1}, {7, -1}, {0, -1}};
    for (auto [line, wall] : walls) EXPECT_EQ(wall_on_line(t, line), wall) << line;
    const std::pair<long, int> textures[] = {{1, -1}, {2, 0}, {3, 1}, {4, -1}};
    for (auto [line, texture] : textures) EXPECT_EQ(texture_on_line(t, line), texture) << line;
}

// Three walls: a corner where walls 0 and 1 meet at (10, 0), and wall 2 apart.
EditorTrack corner() {
    // The last number of a wall is its texture, counted from 1, while the walls themselves are
    // counted from 0. The shared corner is the second end of wall 0 and the first end of wall 1.
    return {{{"w.pcx", {0, 0, 63, 63}}, {"w.pcx", {64, 0, 127, 63}}},
            {{0, 0, 10, 0, 1}, {10, 0, 10, 10, 1}, {20, 20, 30, 20, 2}}};
}

TEST(EditorEdits, ADragTakesTheCornerAlongOrOnlyItsEnd) {
    EditorTrack t = corner();
    // End 0 is (x1, y1) and end 1 is (x2, y2). With true, the ends of other walls at the same
    // point are gathered as well, so moving the list keeps the corner closed.
    std::vector<WallEnd> joint = ends_at(t, 0, 1, true);
    ASSERT_EQ(joint.size(), 2u);
    EXPECT_EQ(joint[1].wall, 1);
    EXPECT_EQ(joint[1].end, 0);
    ASSERT_TRUE(move_ends(t, joint, {12, 1}));
    EXPECT_EQ(t.walls[0].x2, 12);
    EXPECT_EQ(t.walls[1].x1, 12);
    EXPECT_EQ(t.walls[1].y1, 1);
    EXPECT_EQ(t.walls[1].x2, 10);   // the far end stays

    t = corner();
    // With false the list holds the one end, so wall 0 comes away and wall 1 still starts at 10.
    ASSERT_TRUE(move_ends(t, ends_at(t, 0, 1, false), {12, 1}));
    EXPECT_EQ(t.walls[0].x2, 12);
    EXPECT_EQ(t.walls[1].x1, 10);
    // A wall or an end that does not exist gives an empty list, not an error; move_ends, given
    // such a wall or a point that is not finite, returns false.
    EXPECT_TRUE(ends_at(t, 3, 0, true).empty());
    EXPECT_TRUE(ends_at(t, 0, 2, true).empty());
    EXPECT_FALSE(move_ends(t, {{5, 0}}, {1, 1}));
    EXPECT_FALSE(move_ends(t, {{0, 0}}, {NAN, 1}));
}

TEST(EditorEdits, SnapsToOtherEndsThenToTheGridThenToThousandths) {
    const EditorTrack t = corner();
    const std::vector<WallEnd> dragging = ends_at(t, 0, 1, true);   // the corner at (10, 0)
    const struct {
        const char* name;
        PlanPoint p;
        double grid, reach;
        // The first point is 0.4 and 0.3 off (20, 20), a distance of 0.5 and so just at the reach.
        // The second is 4 from (20, 20) and 6 from (30, 20). The third is about 1.4 from the
        // nearest end, beyond 0.5, and is already on the grid. On the grid of 2.5, 3.8 is 1.52
        // steps and goes to 2, -3.7 is -1.48 steps and goes to -1.
        PlanPoint expect;
    } cases[] = {
        {"an end within reach", {19.6, 20.3}, 1, 0.5, {20, 20}},
        {"the nearer of two ends", {24, 20}, 0, 10, {20, 20}},
        {"out of reach: the grid", {19, 21}, 1, 0.5, {19, 21}},
        {"the dragged corner is not a place to snap to", {10.1, 0.1}, 0.5, 1, {10, 0}},
        {"a grid of a tenth: decimals, not their sums", {0.29, 0.71}, 0.1, 0, {0.3, 0.7}},
        {"a grid of 2.5", {3.8, -3.7}, 2.5, 0, {5, -2.5}},
        {"no grid: thousandths", {1.23456, -7.0004}, 0, 0, {1.235, -7}},
    };
    for (const auto& c : cases) {
        PlanPoint got = snap_point(t, c.p, c.grid, c.reach, dragging);
        // Bits are compared because 3 * 0.1 is 0.30000000000000004 in doubles. A snap that merely
        // multiplied steps by the grid would put such tails into the track file.
        EXPECT_TRUE(same_bits(got.x, c.expect.x) && same_bits(got.y, c.expect.y))
            << c.name << ": " << got.x << " " << got.y;
    }
    // Not dragging: the corner is an end like any other.
    PlanPoint got = snap_point(t, {10.1, 0.1}, 0.5, 1, {});
    EXPECT_EQ(got.x, 10);
    EXPECT_EQ(got.y, 0);
}

TEST(EditorEdits, AddSplitDeleteAndRetexture) {
    EditorTrack t = corner();
    EXPECT_TRUE(add_wall(t, {0, 0, -5, 5, 2}));
    EXPECT_EQ(t.walls.size(), 4u);
    EXPECT_FALSE(add_wall(t, {0, 0, 1, 1, 3}));   // no such texture
    EXPECT_FALSE(add_wall(t, {0, 0, INFINITY, 1, 1}));

    // The first half keeps index 0 and the second is inserted right after it with the same
    // texture, so later walls move up by one. An index held across a split must allow for that.
    ASSERT_TRUE(split_wall(t, 0, {4, 0}));
    ASSERT_EQ(t.walls.size(), 5u);
    EXPECT_EQ(t.walls[0].x2, 4);
    EXPECT_EQ(t.walls[1].x1, 4);
    EXPECT_EQ(t.walls[1].x2, 10);
    EXPECT_EQ(t.walls[1].tex, 1);
    EXPECT_EQ(t.walls[2].y2, 10);   // the next wall moved up one
    EXPECT_FALSE(split_wall(t, 0, {0, 0}));   // at an end
    EXPECT_FALSE(split_wall(t, 9, {1, 1}));

    // Removes the second half made by the split. The old wall 1, which starts at x = 10, drops
    // back from index 2 to 1; the first half stays short.
    EXPECT_TRUE(delete_wall(t, 1));
    EXPECT_EQ(t.walls.size(), 4u);
    EXPECT_EQ(t.walls[1].x1, 10);
    // Four walls are left, so 4 is the first index past the end.
    EXPECT_FALSE(delete_wall(t, 4));
    EXPECT_FALSE(delete_wall(t, -1));

    EXPECT_TRUE(set_wall_texture(t, 0, 2));
    EXPECT_EQ(t.walls[0].tex, 2);
    EXPECT_FALSE(set_wall_texture(t, 0, 3));
    EXPECT_FALSE(set_wall_texture(t, 0, 0));

    // The corners may come in either order. A name with a space would be cut in two when the line
    // is read back, and an empty one would leave a field out, so both are refused. Column 320 and
    // row -1 lie outside the picture.
    EXPECT_TRUE(add_texture(t, {"other.pcx", {319, 199, 0, 0}}));
    EXPECT_FALSE(add_texture(t, {"a b.pcx", {0, 0, 1, 1}}));
    EXPECT_FALSE(add_texture(t, {"", {0, 0, 1, 1}}));
    EXPECT_FALSE(add_texture(t, {"w.pcx", {0, 0, 320, 1}}));
    EXPECT_FALSE(add_texture(t, {"w.pcx", {0, -1, 1, 1}}));

    // The original limits: 200 walls, one beyond is refused by adding and splitting alike.
    set_track_limits({original_texture_limit, original_wall_limit});
    EditorTrack full{{{"w.pcx", {0, 0, 63, 63}}}, std::vector<EditorWall>(200, EditorWall{0, 0, 1, 1, 1})};
    EXPECT_FALSE(add_wall(full, {0, 0, 1, 1, 1}));
    EXPECT_FALSE(split_wall(full, 0, {0.5, 0.5}));
    set_track_limits({track_texture_limit, track_wall_limit});
}

// Tracks that differ in their number of walls alone, so the count tells the history tests which
// state they are looking at.
EditorTrack walls_of(int n) {
    return {{{"w.pcx", {0, 0, 63, 63}}}, std::vector<EditorWall>(n, EditorWall{0, 0, 1, 1, 1})};
}

TEST(EditorHistory, UndoAndRedoStepByStepAndADragIsOneStep) {
    EditorHistory h;
    EditorTrack t = walls_of(1);
    // The state is recorded before it changes: what the history keeps is the track to go back to,
    // not the one the step makes.
    auto step = [&](int walls, const std::string& key) {
        h.record(t, key);
        t = walls_of(walls);
    };
    step(2, "");
    step(3, "drag 1");
    step(4, "drag 1");   // the same drag: one step back goes to 2 walls
    step(5, "drag 1");
    h.close_step();
    step(6, "drag 1");   // the same key after the drag ended: a step of its own
    EXPECT_EQ(h.undo_steps(), 3u);
    // Three states were kept: 1 wall before the first step, 2 before the drag and 5 before the
    // second drag. The moves to 4 and 5 walls had the key of the open step and recorded nothing
    // new. Undo hands the states back in reverse.
    const std::size_t back[] = {5, 2, 1};
    for (std::size_t walls : back) {
        ASSERT_TRUE(h.undo(t));
        EXPECT_EQ(t.walls.size(), walls);
    }
    // With nothing left to undo the call returns false and leaves the track as it is.
    EXPECT_FALSE(h.undo(t));
    EXPECT_EQ(t.walls.size(), 1u);
    ASSERT_TRUE(h.redo(t));
    EXPECT_EQ(t.walls.size(), 2u);
    ASSERT_TRUE(h.redo(t));
    EXPECT_EQ(t.walls.size(), 5u);
    // A new step drops what could be redone.
    step(7, "");
    EXPECT_EQ(h.redo_steps(), 0u);
    EXPECT_FALSE(h.redo(t));
    ASSERT_TRUE(h.undo(t));
    EXPECT_EQ(t.walls.size(), 5u);
    // An undo ends a drag: the next move of the same key is a step again.
    step(8, "drag 2");
    ASSERT_TRUE(h.undo(t));
    // Had this joined the undone step, nothing would have been recorded and the undo below would
    // go back to 2 walls instead of 5.
    step(9, "drag 2");
    ASSERT_TRUE(h.undo(t));
    EXPECT_EQ(t.walls.size(), 5u);
}

TEST(EditorHistory, BigTracksKeepFewerStepsAndAlwaysTheLast) {
    EditorHistory h;
    // Two such tracks fit the budget and three exceed it by a few walls, so of the five recorded
    // two remain.
    const std::size_t walls = history_wall_budget / 3 + 1;
    EditorTrack t = walls_of(static_cast<int>(walls));
    for (int i = 0; i < 5; ++i) h.record(t, "");
    EXPECT_EQ(h.undo_steps(), 2u);
    // One track larger than the whole budget is still kept, so the latest step can be undone
    // whatever its size.
    EditorHistory huge;
    huge.record(walls_of(static_cast<int>(history_wall_budget + 1)), "");
    EXPECT_EQ(huge.undo_steps(), 1u);
}

// The default track in a scratch folder, the machine on, a session open on it.
class Session : public testing::Test {
protected:
    // Runs before each test's body. The files must be in place before a session is opened, as the
    // track and its pictures are read from the scratch folder.
    void SetUp() override {
        for (const char* f : {"track", "hoverpad.pcx", "walls1.pcx", "walls2.pcx"})
            fs::copy_file(source / "data" / f, dir.path() / f);
        machine_reset(std::make_unique<BareHost>());
    }
    // GoogleTest builds a new fixture object for each test, so no test sees a track that another
    // has edited.
    ScratchDir dir;
};

// The game's first frame on the default track with no key pressed (the
// drive's scratch folder is its own: it runs before the session's is made).
TEST(EditorView, TheViewFromTheStartIsTheGamesFirstFrame) {
    std::vector<std::uint8_t> first;
    std::uint8_t dac[256][3];
    // The process number in the name keeps test processes running side by side from overwriting
    // each other's script.
    const fs::path keys = fs::temp_directory_path() / ("hoverpad-still-" + std::to_string(getpid()) + ".keys");
    std::ofstream(keys) << "3 +esc\n";
    Game game{};
    // Drive holds bare character pointers, so the string must be a named object that lives through
    // the run. run_drive joins the path to the source tree, but an absolute path on the right of /
    // replaces the left, so the temporary file is found.
    const std::string keys_path = keys.string();
    run_drive({"still", "data/track", keys_path.c_str()}, &game,
              [&](const Game&, const Screen& s, unsigned long long n) {
                  // Frames are numbered from 1. Later ones are ignored, as the view is compared
                  // with the start alone.
                  if (n != 1) return;
                  first.assign(s.pixels, s.pixels + 64000);
                  // The palette holds six bits a channel. Shifting up by two and filling the low
                  // bits from the top ones spreads them over eight: 0 stays 0, 32 becomes 130 and
                  // 63 becomes 255. The copy is made here, while the frame is on the screen.
                  for (int i = 0; i < 256; ++i)
                      for (int c = 0; c < 3; ++c)
                          dac[i][c] = static_cast<std::uint8_t>((s.dac[i][c] << 2) | (s.dac[i][c] >> 4));
              });
    fs::remove(keys);
    // If no frame came, first is empty and dac was not filled in, so the test has to stop before
    // the comparison reads them.
    ASSERT_EQ(first.size(), 64000u);

    ScratchDir dir;
    for (const char* f : {"track", "hoverpad.pcx", "walls1.pcx", "walls2.pcx"})
        fs::copy_file(source / "data" / f, dir.path() / f);
    // run_drive leaves its scripted host installed; the session gets a plain one.
    machine_reset(std::make_unique<BareHost>());
    EditorSession session;
    std::string error;
    ASSERT_TRUE(session.open(error)) << error;
    ASSERT_TRUE(session.loaded());
    const std::vector<std::uint8_t>& view = session.view(0.0, 1.0, 360.0);
    ASSERT_EQ(view.size(), 4u * 64000);
    long differing = 0;
    // Four bytes a pixel in the view against one palette index in the game's frame. Red, green and
    // blue are compared and the fourth byte is left out.
    for (int i = 0; i < 64000; ++i)
        for (int c = 0; c < 3; ++c) differing += view[4 * i + c] != dac[first[i]][c];
    EXPECT_EQ(differing, 0);
    // Elsewhere, another picture.
    const std::vector<std::uint8_t>& turned = session.view(0.0, 1.0, 90.0);
    differing = 0;
    for (int i = 0; i < 64000; ++i) differing += turned[4 * i] != dac[first[i]][0];
    EXPECT_GT(differing, 1000);
}

TEST_F(Session, FindingsFollowTheWallsAndUndoBringsThemBack) {
    EditorCommands editor;
    std::string opened = editor.run("open");
    ASSERT_NE(opened.find("\"ok\":true"), std::string::npos) << opened.substr(0, 200);
    // The reference is held through the commands below, so what it shows follows them.
    const EditorSession& s = editor.session();
    const std::size_t before = s.findings().size();
    const std::string text = s.text();
    EXPECT_EQ(file_contents("track"), text);
    ASSERT_FALSE(s.track().walls.empty());
    ASSERT_EQ(s.colours().size(), s.track().textures.size());
    // The gate must span zero, with its left edge below and its right edge above.
    EXPECT_LT(s.gate().left, 0);
    EXPECT_GT(s.gate().right, 0);

    // Wall 1's first end dragged far away alone: a gap the check names on wall 1's line.
    const EditorWall w = s.track().walls[0];
    // Wall 0, end 0, and 0 for leaving the joined walls behind. The moves that follow give the
    // point, then a grid and a reach of 0, so the end goes where it is told, to a thousandth. Both
    // moves belong to one drag, which the end command closes.
    EXPECT_NE(editor.run("drag 0 0 0").find("\"ok\":true"), std::string::npos);
    editor.run("move " + shortest_number(w.x1 + 3) + " " + shortest_number(w.y1 + 7) + " 0 0");
    std::string moved = editor.run("move " + shortest_number(w.x1 + 30) + " " + shortest_number(w.y1 + 70) + " 0 0");
    ASSERT_NE(moved.find("\"ok\":true"), std::string::npos) << moved.substr(0, 300);
    editor.run("end");
    EXPECT_EQ(s.track().walls[0].x1, w.x1 + 30);
    EXPECT_EQ(s.history().undo_steps(), 1u);   // one drag, one step
    EXPECT_NE(file_contents("track"), text);
    bool about_wall = false;
    // The finding carries the wall's index, counted from 0, and its line in the file. Both must
    // point at the moved wall, or a click on the finding would lead elsewhere.
    for (const EditorFinding& f : s.findings())
        about_wall = about_wall || (f.wall == 0 && f.finding.line == wall_line(s.track(), 0));
    EXPECT_TRUE(about_wall);
    EXPECT_NE(s.findings().size(), before);

    std::string undone = editor.run("undo");
    EXPECT_NE(undone.find("\"ok\":true"), std::string::npos);
    // Undo restores more than the walls: the findings are worked out again and the file on disk is
    // written back to its first text.
    EXPECT_EQ(s.findings().size(), before);
    EXPECT_EQ(file_contents("track"), text);
    // The numbers in the answers are the steps left in each direction: after this redo nothing
    // remains to be redone, and after the undo below nothing remains to be undone.
    EXPECT_NE(editor.run("redo").find("\"redo\":0"), std::string::npos);
    EXPECT_NE(editor.run("undo").find("\"undo\":0"), std::string::npos);
}

TEST_F(Session, StepsThatCannotBeDoneSaySoAndChangeNothing) {
    EditorCommands editor;
    EXPECT_NE(editor.run("state").find("no track is open"), std::string::npos);
    editor.run("open");
    const std::string text = editor.session().text();
    // Among these are indices out of range, a move with no drag begun, an end other than 0 or 1, a
    // wall with no length, a rectangle outside the picture, an unknown command, a missing number,
    // a number with a letter behind it, undo and redo with empty histories and a coordinate that
    // is not a number.
    const char* refused[] = {
        "delete 99999",
        "texture 0 99",
        "split -1",
        "move 1 2 0 0",
        "drag 0 5 1",
        "add 1 1 1 1 1 0 0",
        "add 0 0 5 5 9 0 0",
        "newtexture a.pcx 0 0 400 10",
        "fly 1",
        "delete",
        "delete 1x",
        "undo",
        "redo",
        "add 0 0 nan 1 1 0 0",
    };
    for (const char* line : refused) {
        std::string answer = editor.run(line);
        EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << line;
        // The two searches meet at the same place if the message is empty, and both find nothing
        // if the field is missing. Either way they are equal and the check fails, so a refusal
        // must say something.
        EXPECT_NE(answer.find("\"error\":\""), answer.find("\"error\":\"\"")) << line;
    }
    // A refused command must leave neither a changed text nor a step in the history; otherwise an
    // undo would appear to do nothing.
    EXPECT_EQ(editor.session().text(), text);
    EXPECT_EQ(editor.session().history().undo_steps(), 0u);

    // And those that can: a wall added snaps to the grid, split, retextured, deleted.
    std::string added = editor.run("add 0.2 40.1 4.9 40.3 2 0.5 0");
    ASSERT_NE(added.find("\"ok\":true"), std::string::npos) << added.substr(0, 200);
    const int k = static_cast<int>(editor.session().track().walls.size()) - 1;
    EXPECT_NE(added.find("\"selected\":" + std::to_string(k)), std::string::npos);
    EXPECT_NE(editor.session().text().find("\n0 40 5 40.5 2\n"), std::string::npos);
    // No point is given, so the wall is cut in the middle, at (2.5, 40.25). The middle is not put
    // on the grid, which would pull 40.25 away from the line.
    editor.run("split " + std::to_string(k));
    EXPECT_NE(editor.session().text().find("\n0 40 2.5 40.25 2\n2.5 40.25 5 40.5 2\n"), std::string::npos);
    editor.run("texture " + std::to_string(k) + " 1");
    EXPECT_NE(editor.session().text().find("\n0 40 2.5 40.25 1\n"), std::string::npos);
    const std::size_t textures = editor.session().track().textures.size();
    editor.run("newtexture walls2.pcx 64 0 127 63");
    // A new texture needs its colour as well, so the two lists stay the same length.
    EXPECT_EQ(editor.session().track().textures.size(), textures + 1);
    EXPECT_EQ(editor.session().colours().size(), textures + 1);
    // The add, the split, the retexturing and the new texture make one step each; the refused
    // commands before them made none.
    EXPECT_EQ(editor.session().history().undo_steps(), 4u);
}

// A refused track opens for repair: the refusal a finding on its wall's line,
// the file kept as it is (and saved so) until a step writes what is held.
TEST_F(Session, ARefusedTrackOpensForRepairAndAStepMendsIt) {
    std::string text = file_contents("track");
    std::size_t at = 0;
    for (int line = 1; line < 12; ++line) at = text.find('\n', at) + 1;
    text.replace(at, text.find('\n', at) - at, "-5 13 -5 20 99");   // wall 3: no texture 99
    dir.write("track", text);
    EditorCommands editor;
    std::string opened = editor.run("open");
    EXPECT_NE(opened.find("\"ok\":false"), std::string::npos);
    EXPECT_NE(opened.find("\"refused\":true"), std::string::npos);
    EXPECT_NE(opened.find("\"loaded\":false"), std::string::npos);
    const EditorSession& s = editor.session();
    EXPECT_TRUE(s.repairing());
    // The refused wall is not held, so this is the count without it. The text below is still the
    // file's own, refused line included.
    EXPECT_EQ(s.track().walls.size(), 185u);
    ASSERT_FALSE(s.findings().empty());
    EXPECT_EQ(s.findings()[0].finding.line, 12);
    EXPECT_TRUE(s.findings()[0].finding.error);
    EXPECT_NE(s.findings()[0].finding.text.find("texture number 99"), std::string::npos);
    EXPECT_EQ(s.text(), text);
    EXPECT_EQ(file_contents("track"), text);

    // The wall deleted is not the refused one. A step that succeeds writes the walls held, and as
    // the refused one is not among them, the new file loads. The count goes from 185 to 184.
    std::string mended = editor.run("delete 0");
    EXPECT_NE(mended.find("\"ok\":true"), std::string::npos) << mended.substr(0, 200);
    EXPECT_NE(mended.find("\"refused\":false"), std::string::npos);
    EXPECT_TRUE(s.loaded());
    EXPECT_EQ(s.track().walls.size(), 184u);
    EXPECT_EQ(file_contents("track"), s.text());
}

// The circuit step lays the walls hoverpad-track-from makes of the centre line
// it answers, each side in its texture, and is one undo step.
TEST_F(Session, ACircuitIsTheCentreLineToolsWallsInOneStep) {
    EditorCommands editor;
    editor.run("open");
    const std::string before = editor.session().text();
    // The numbers are the width, the radius, the textures of the two sides and then the points in
    // pairs. The centre line expected below spells out the same values, with textures 1 and 6 as
    // their pictures and rectangles.
    std::string laid = editor.run("circuit 8 10 1 6 20 50 -30 80 -50 -20.5");
    ASSERT_NE(laid.find("\"ok\":true"), std::string::npos) << laid.substr(0, 300);
    const std::string centre =
        "# laid in the editor: the way through the points clicked on its plan\nwidth 8\ntexture walls1.pcx 0 0 63 "
        "63\ntexture walls2.pcx 64 0 127 63\nradius 10\nto 20 50\nto -30 80\nto -50 -20.5\nclose\n";
    EXPECT_NE(laid.find(json_string(centre)), std::string::npos);
    CentreLine line;
    MadeTrack made;
    std::string error;
    ASSERT_TRUE(read_centre_line(centre, "c", line, error) && centre_line_track(line, "c", made, error)) << error;
    const EditorTrack& t = editor.session().track();
    ASSERT_EQ(static_cast<int>(t.walls.size()), made.walls);
    std::string walls;
    // The tool's track knows just the two textures it was given, numbered 1 and 2, while the
    // editor keeps its own numbers 1 and 6. They are translated before comparing, and another
    // texture becomes a question mark that cannot match.
    for (const EditorWall& w : t.walls)
        walls += shortest_number(w.x1) + " " + shortest_number(w.y1) + " " + shortest_number(w.x2) + " " +
                 shortest_number(w.y2) + " " +
                 (w.tex == 1   ? "1"
                  : w.tex == 6 ? "2"
                               : "?") +
                 "\n";
    // The walls come last in a track's text, so the tail of the tool's output is compared and its
    // counts and textures are left aside.
    EXPECT_EQ(made.track.substr(made.track.size() - walls.size()), walls);
    for (const EditorFinding& f : editor.session().findings())   // the textures it leaves alone, no more
        EXPECT_NE(f.finding.text.find("is used by no wall"), std::string::npos) << f.finding.text;
    // The old walls go and the new ones come in a single step, so one undo brings the former text
    // back.
    EXPECT_EQ(editor.session().history().undo_steps(), 1u);
    editor.run("undo");
    EXPECT_EQ(editor.session().text(), before);

    // Refused: said with the tool's words, nothing changed.
    for (const char* refused : {"circuit 8 10 1 2 0 30 5 31", "circuit 8 2 1 2 20 50 -30 80", "circuit 8 10 1 9 20 50",
                                "circuit 8 10 1 2", "circuit 8 10 1 2 20"}) {
        std::string answer = editor.run(refused);
        EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << refused;
        EXPECT_EQ(editor.session().text(), before) << refused;
    }
    std::string inside = editor.run("circuit 8 10 1 2 0 30 5 31");
    EXPECT_NE(inside.find("centre line:7: the point is inside the bend"), std::string::npos) << inside.substr(0, 300);
}

// The preview of a rectangle is the loader's cut of the picture, in the palette.
TEST_F(Session, APicturesRectangleIsPreviewedAsTheLoaderCutsIt) {
    EditorSession session;
    std::string error;
    ASSERT_TRUE(session.open(error)) << error;
    int tw, th, w, h;
    const std::vector<std::uint8_t> texture = session.texture_rgba(5, tw, th);   // walls2.pcx 64 0 127 63
    // The same rectangle as the texture's with its corners exchanged; the preview must put them in
    // order as the loader does.
    const long corner[4] = {127, 63, 64, 0};
    EXPECT_EQ(session.picture_rgba("walls2.pcx", corner, w, h, error), texture);
    // Both edges belong to the rectangle, so the width is 127 - 64 + 1 = 64.
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    const struct {
        const char* name;
        long corner[4];
        const char* why;
    } refused[] = {
        {"walls2.pcx", {0, 0, 320, 10}, "is not inside the picture: x runs from 0 to 319 and y from 0 to 199"},
        {"walls2.pcx", {-1, 0, 3, 3}, "is not inside the picture"},
        {"gone.pcx", {0, 0, 3, 3}, "gone.pcx: there is no such picture"},
        {"../walls2.pcx", {0, 0, 3, 3}, "is not a picture beside the track"},
    };
    for (const auto& r : refused) {
        std::string why;
        // An empty picture is the sign of a refusal, and the reason is left in the last argument.
        // A name that leads out of the track's folder is refused even though a picture of that
        // name lies inside it.
        EXPECT_TRUE(session.picture_rgba(r.name, r.corner, w, h, why).empty()) << r.name;
        EXPECT_NE(why.find(r.why), std::string::npos) << why;
    }
}

TEST(EditorJson, StringsAreEscaped) {
    EXPECT_EQ(json_string("a\"b\\c\n\x01\xe9"), "\"a\\\"b\\\\c\\u000a\\u0001\xe9\"");
}

}   // namespace
