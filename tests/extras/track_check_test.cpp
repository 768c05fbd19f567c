#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "extras/picture_check.h"
#include "extras/track_check.h"
#include "support/scratch_dir.h"

namespace {

const std::string good_picture = fixture::pcx_file(std::vector<std::uint8_t>(64000, 7), {{0, 0, 0}});
const std::string one_texture = "1\nwall.pcx 0 0 63 63\n";

struct Expect {
    std::string file;
    long line;
    bool error;
    std::string text;   // a part of the finding's text
};

struct Case {
    const char* name;
    std::string track;
    std::vector<Expect> findings;   // all of them, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string show(const std::vector<TrackFinding>& found) {
    std::string s;
    for (const TrackFinding& f : found)
        s += f.file + ":" + std::to_string(f.line) + (f.error ? " error: " : " warning: ") + f.text + "\n";
    return s;
}

const std::vector<Case> cases = {
    {"clean", one_texture + "2\n-5 -5 -5 50 1\n5 -5 5 50 1\n", {}},
    {"empty file", "", {{"track", 1, false, "empty"}}},
    {"no walls", one_texture + "0\n", {{"track", 2, false, "texture 1 is used by no wall"}, {"track", 3, false, "no walls"}}},
    {"words after a count", "1 texture\nwall.pcx 0 0 63 63\n1 wall\n-5 -5 -5 50 1\n",
     {{"track", 1, false, "'texture'"}, {"track", 3, false, "'wall'"}}},
    {"no count", "x\n", {{"track", 1, false, "no number of textures"}, {"track", 2, false, "ends before"},
                        {"track", 2, false, "no number of walls"}, {"track", 2, false, "no walls"}}},
    {"words after the fifth", "1\nwall.pcx 0 0 63 63 9\n1\n-5 -5 -5 50 1 2\n",
     {{"track", 2, false, "from '9'"}, {"track", 4, false, "from '2'"}}},
    {"missing and malformed words", one_texture + "2\n-5 -5 -5 50\n5 -5 5x 50 1\n",
     {{"track", 4, false, "no texture number"}, {"track", 4, true, "texture number 0"},
      {"track", 5, false, "'5x' is not a number"}}},
    {"a long line", one_texture + "1\n-5 -5 -5 50 1" + std::string(100, ' ') + "\n",
     {{"track", 4, false, "longer than 99"}}},
    {"a line of 99 characters", one_texture + "1\n-5 -5 -5 50 1" + std::string(86, ' ') + "\n",
     {{"track", 4, false, "longer than 99"}}},
    {"a line of 98 characters", one_texture + "1\n-5 -5 -5 50 1" + std::string(85, ' ') + "\n", {}},
    {"the file ends early", one_texture + "3\n-5 -5 -5 50 1 5 -5 5 50 1\n",
     {{"track", 4, false, "from '5'"}, {"track", 5, false, "ends before this line"},
      {"track", 6, true, "the file ends before wall 3 of 3"}}},
    {"lines after the last wall", one_texture + "1\n-5 -5 -5 50 1\n5 -5 5 50 1\n",
     {{"track", 5, false, "after the last wall"}}},
    {"a wall of no length", one_texture + "2\n-5 -5 -5 50 1\n7 7 7 7 1\n", {{"track", 5, false, "no length"}}},
    {"the same wall twice, either way round", one_texture + "3\n-5 -5 -5 50 1\n-5 50 -5 -5 1\n-5 -5 -5 50 1\n",
     {{"track", 5, false, "same wall as on line 4"}, {"track", 6, false, "same wall as on line 5"}}},
    {"a texture no wall uses", "2\nwall.pcx 0 0 63 63\nwall.pcx 64 0 127 63\n1\n-5 -5 -5 50 2\n",
     {{"track", 2, false, "texture 1 is used by no wall"}}},
    {"nothing near the start", one_texture + "1\n2000 0 2000 10 1\n", {{"track", 3, false, "1,000 units"}}},
    {"a wall nearer than the camera", one_texture + "1\n-1 -5 -1 50 1\n", {{"track", 4, false, "nearer than the camera"}}},
    {"every refusal, each reported",
     "11\n" + std::string("wall.pcx 0 0 63 63\n") + "wall.pcx 0 0 320 63\n" +
         [] { std::string s; for (int i = 0; i < 9; ++i) s += "wall.pcx 0 0 63 63\n"; return s; }() +
         "201\n-5 -5 -5 nan 1\n-5 -5 -5 50 12\n",
     {{"track", 1, true, "11 textures, at most 10 fit"}, {"track", 3, true, "rectangle 0 0 320 63"},
      {"track", 13, true, "201 walls, at most 200 fit"}, {"track", 14, true, "wall end nan"},
      {"track", 15, true, "texture number 12 is not between 1 and 11"}, {"track", 16, false, "ends before"},
      {"track", 16, true, "the file ends before wall 3 of 201"}}},
};

// The original's limits, so a short file can ask for too much.
class TrackCheck : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { set_track_limits({original_texture_limit, original_wall_limit}); }
    void TearDown() override { set_track_limits({track_texture_limit, track_wall_limit}); }
    ScratchDir dir;
};

TEST_P(TrackCheck, FindsEveryFindingInOrder) {
    const Case& c = GetParam();
    dir.write("wall.pcx", good_picture);
    dir.write("track", c.track);
    std::vector<TrackFinding> found = track_findings();
    ASSERT_EQ(found.size(), c.findings.size()) << show(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].file, c.findings[i].file) << show(found);
        EXPECT_EQ(found[i].line, c.findings[i].line) << show(found);
        EXPECT_EQ(found[i].error, c.findings[i].error) << show(found);
        EXPECT_NE(found[i].text.find(c.findings[i].text), std::string::npos) << show(found);
    }
}

// The check reads as the loader does: the loader refuses a track exactly
// when the check finds an error, with the first error's words and line.
TEST_P(TrackCheck, AgreesWithTheLoader) {
    const Case& c = GetParam();
    dir.write("wall.pcx", good_picture);
    dir.write("track", c.track);
    std::vector<TrackFinding> found = track_findings();
    fixture::power_on();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    testing::internal::CaptureStdout();
    std::int16_t loaded = load_level(&textures, &walls, "track");
    std::string out = testing::internal::GetCapturedStdout();
    free_level(&textures, &walls);
    far_heap_reset();

    const TrackFinding* first_error = nullptr;
    for (const TrackFinding& f : found)
        if (f.error && !first_error) first_error = &f;
    if (!first_error) {
        EXPECT_EQ(loaded, 1) << out;
        return;
    }
    EXPECT_EQ(loaded, 0);
    std::string said = "track:" + std::to_string(first_error->line) + ": " + first_error->text + "\n";
    ASSERT_GE(out.size(), said.size());
    EXPECT_EQ(out.substr(out.size() - said.size()), said);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackCheck, testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// What --check prints for the track here, named after shown_dir.
std::string check_printed(const std::string& shown_dir, int status) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(check_track(shown_dir), status);
    return testing::internal::GetCapturedStdout();
}

TEST(TrackCheckFile, AMissingTrackIsAnError) {
    ScratchDir dir;
    std::vector<TrackFinding> found = track_findings();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].error);
    EXPECT_EQ(found[0].line, 0);
    EXPECT_EQ(check_printed("some/dir", 1),
              "some/dir/track: error: cannot be opened; the game ends at once with \"Couldn't open track\"\n"
              "some/dir/track: 1 error, 0 warnings\n");
}

TEST(TrackCheckFile, PicturesAreCheckedOnceEachAfterTheLineNamingThem) {
    ScratchDir dir;
    dir.write("short.pcx", good_picture.substr(0, 800));
    dir.write("track", "3\nshort.pcx 0 0 63 63\ngone.pcx 0 0 63 63\nshort.pcx 0 0 9 9\n3\n"
                       "-5 -5 -5 50 1\n5 -5 5 50 2\n5 50 -5 50 3\n");
    EXPECT_EQ(check_printed("", 0),
              "short.pcx: warning: is too short for a picture (800 bytes); the game cuts the texture from "
              "the picture loaded before it\n"
              "gone.pcx: warning: cannot be opened; the game cuts the texture from the picture loaded before it\n"
              "track: 0 errors, 2 warnings\n");
}

// A track from elsewhere may hold terminal controls: they are printed as '?'.
TEST(TrackCheckFile, ControlBytesInWordsAndNamesArePrintedSafely) {
    ScratchDir dir;
    dir.write("track", "1\n\x1b]2;x\x07.pcx 0 0 63 63\n1\n-5 -5 -5 5\x1b[2J 1\n");
    EXPECT_EQ(check_printed("", 0),
              "?]2;x?.pcx: warning: cannot be opened; the game cuts the texture from the picture loaded "
              "before it\n"
              "track:4: warning: '5?[2J' is not a number; the game reads it as far as it goes\n"
              "track: 0 errors, 2 warnings\n");
}

TEST(PictureCheck, SaysWhatIsWrongWithAPicture) {
    ScratchDir dir;
    std::string small = fixture::pcx_file(std::vector<std::uint8_t>(64 * 64, 7), {{0, 0, 0}}, 64);
    std::string no_palette = good_picture;
    no_palette[no_palette.size() - 769] = 0;
    std::string not_pcx = good_picture;
    not_pcx[0] = 'P';
    std::string four_bits = good_picture;
    four_bits[3] = 4;
    dir.write("good.pcx", good_picture);
    dir.write("small.pcx", small);
    dir.write("no-palette.pcx", no_palette);
    dir.write("not-pcx.pcx", not_pcx);
    dir.write("four-bits.pcx", four_bits);
    std::filesystem::create_directory("a-directory.pcx");
    struct { const char* name; std::vector<std::string> starts; } pictures[] = {
        {"good.pcx", {}},
        {"small.pcx", {"is 64x64 with 8 bits in 1 plane(s)"}},
        {"no-palette.pcx", {"has no 256-colour palette"}},
        {"not-pcx.pcx", {"is not a run-length coded PCX picture"}},
        {"four-bits.pcx", {"is 320x200 with 4 bits in 1 plane(s)"}},
        {"a-directory.pcx", {"cannot be opened"}},
        {"missing.pcx", {"cannot be opened"}},
    };
    for (const auto& p : pictures) {
        std::vector<std::string> found = picture_findings(p.name);
        ASSERT_EQ(found.size(), p.starts.size()) << p.name;
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].rfind(p.starts[i], 0), 0u) << found[i];
    }
}

}  // namespace
