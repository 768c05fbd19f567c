/*
 * Checks what the track check finds in a track's text, its walls' layout and its pictures, and the
 * report it prints. A table of small tracks is run twice: once for the findings and their order,
 * and once against load_level, which must refuse just the tracks that have an error. The later
 * tests write their own files and look at the printed report, at single pictures and at the cost
 * of a frame. The table's tests lower the shared track limits and have to put them back, since the
 * last test needs more walls than they allow.
 */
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

// A 320 by 200 picture, 64,000 bytes of colour 7. The picture checks have nothing to report on it,
// so tests that write it see findings about the track alone, and others spoil a copy of it.
const std::string good_picture = fixture::pcx_file(std::vector<std::uint8_t>(64000, 7), {{0, 0, 0}});
const std::string one_texture = "1\nwall.pcx 0 0 63 63\n";
const std::string two_textures = "2\nwall.pcx 0 0 63 63\nwall.pcx 64 0 127 63\n";
// Four walls closing round the start, 5 and more from it; lines 4 to 7 after one texture line.
const std::string box_walls = "-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 1\n-5 -5 5 -5 1\n";
// n is written as given and not compared with the lines, so a case can state a wrong count:
// walls(3, box_walls) says 3 above four walls.
std::string walls(int n, const std::string& lines) { return std::to_string(n) + "\n" + lines; }
const std::string closed = "do not close round the start";

// The file, line and kind of a finding have to match exactly, while its text needs only to contain
// the part given here.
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

// GoogleTest finds this through the type's namespace and prints the case's name in its messages;
// without it the struct's bytes would be dumped.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string show(const std::vector<TrackFinding>& found) {
    std::string s;
    for (const TrackFinding& f : found)
        s += f.file + ":" + std::to_string(f.line) + (f.error ? " error: " : " warning: ") + f.text + "\n";
    return s;
}

// Findings are listed by rising line. The strings used here must stay above the table, because
// globals in one file are built from top to bottom. A wall line of 13 characters and 85 spaces has
// 98 and passes; with 86 it has 99, and the newline takes it over the limit. In box_walls the
// first line takes 14 characters with its newline and the second 12, so substr(14) drops one wall
// and substr(26) two. The start is (0, 1), so a wall along y = 2.5 passes 1.50 units from it.
const std::vector<Case> cases = {
    {"clean", one_texture + walls(4, box_walls), {}},
    {"empty file", "", {{"track", 1, false, "empty"}}},
    {"no walls",
     one_texture + "0\n",
     {{"track", 2, false, "texture 1 is used by no wall"}, {"track", 3, false, "no walls"}}},
    {"words after a count",
     "1 texture\nwall.pcx 0 0 63 63\n1 wall\n-5 -5 -5 50 1\n",
     {{"track", 1, false, "'texture'"}, {"track", 3, false, "'wall'"}, {"track", 4, false, closed}}},
    {"no count",
     "x\n",
     {{"track", 1, false, "no number of textures"},
      {"track", 2, false, "ends before"},
      {"track", 2, false, "no number of walls"},
      {"track", 2, false, "no walls"}}},
    {"words after the fifth",
     "1\nwall.pcx 0 0 63 63 9\n1\n-5 -5 -5 50 1 2\n",
     {{"track", 2, false, "from '9'"}, {"track", 4, false, "from '2'"}, {"track", 4, false, closed}}},
    {"missing and malformed words",
     one_texture + "2\n-5 -5 -5 50\n5 -5 5x 50 1\n",
     {{"track", 4, false, "no texture number"},
      {"track", 4, true, "texture number 0"},
      {"track", 5, false, "'5x' is not a number"}}},
    {"a long line",
     one_texture + "1\n-5 -5 -5 50 1" + std::string(100, ' ') + "\n",
     {{"track", 4, false, "longer than 99"}, {"track", 4, false, closed}}},
    {"a line of 99 characters",
     one_texture + "1\n-5 -5 -5 50 1" + std::string(86, ' ') + "\n",
     {{"track", 4, false, "longer than 99"}, {"track", 4, false, closed}}},
    {"a line of 98 characters",
     one_texture + "1\n-5 -5 -5 50 1" + std::string(85, ' ') + "\n",
     {{"track", 4, false, closed}}},
    {"the file ends early",
     one_texture + "3\n-5 -5 -5 50 1 5 -5 5 50 1\n",
     {{"track", 3, false, "line 3 says 3 walls, but 1 wall line follows (line 4): make it 1"},
      {"track", 4, false, "from '5'"},
      {"track", 6, true, "the file ends before wall 3 of 3"}}},
    {"lines after the last wall",
     one_texture + walls(3, box_walls),
     {{"track", 3, false,
       "line 3 says 3 walls, but 4 wall lines follow (lines 4 to 7): make it 4; the game does "
       "not read line 7 and after"}}},
    {"a wall of no length", one_texture + walls(5, box_walls + "7 7 7 7 1\n"), {{"track", 8, false, "no length"}}},
    {"the same wall twice, either way round",
     one_texture + walls(6, box_walls + "-5 50 -5 -5 1\n-5 -5 -5 50 1\n"),
     {{"track", 8, false, "same wall as on line 4"}, {"track", 9, false, "same wall as on line 8"}}},
    {"the same wall with another texture",
     two_textures + walls(5, box_walls + "-5 50 -5 -5 2\n"),
     {{"track", 9, false, "same wall as on line 5, with another texture: line 5's shows"}}},
    {"a texture no wall uses",
     two_textures + walls(4, box_walls),
     {{"track", 3, false, "texture 2 is used by no wall"}}},
    {"nothing near the start", one_texture + "1\n2000 0 2000 10 1\n", {{"track", 3, false, "1,000 units"}}},
    {"a wall nearer than the camera",
     one_texture + walls(5, box_walls + "-2 0 -2 5 1\n"),
     {{"track", 8, false, "nearer than the camera"}}},
    {"every refusal, each reported",
     "11\n" + std::string("wall.pcx 0 0 63 63\n") + "wall.pcx 0 0 320 63\n" +
         [] {
             std::string s;
             for (int i = 0; i < 9; ++i) s += "wall.pcx 0 0 63 63\n";
             return s;
         }() +
         "201\n-5 -5 -5 nan 1\n-5 -5 -5 50 12\n",
     {{"track", 1, true, "11 textures, at most 10 fit"},
      {"track", 3, true, "rectangle 0 0 320 63"},
      {"track", 13, true, "201 walls, at most 200 fit"},
      {"track", 13, false, "says 201 walls, but 2 wall lines"},
      {"track", 14, true, "wall end nan"},
      {"track", 15, true, "texture number 12 is not between 1 and 11"},
      {"track", 16, true, "the file ends before wall 3 of 201"}}},

    // What the text shows: other formats' marks, said once each.
    {"CR LF line ends",
     [] {
         // The texture part's two lines, the number of walls and four walls make the 7 line ends
         // that the finding counts.
         std::string t = one_texture + walls(4, box_walls), crlf;
         for (char c : t) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
     }(),
     {{"track", 1, false, "CR LF, a Windows editor's line ends (7 lines)"}}},
    {"a byte-order mark", "\xEF\xBB\xBF" + one_texture + walls(4, box_walls), {{"track", 1, false, "byte-order mark"}}},
    {"a tab between words",
     one_texture + walls(4, "-5\t-5 -5 50 1\n" + box_walls.substr(14)),
     {{"track", 4, true, "texture number 0"}, {"track", 4, false, "a tab: the game separates words only at spaces"}}},
    {"tabs at line ends",
     one_texture + walls(4, "-5 -5 -5 50 1\t\n5 -5 5 50 1\t\n" + box_walls.substr(26)),
     {{"track", 4, false, "a tab (and on 1 more line, the last line 5)"}}},
    {"a comment line",
     one_texture + "# the walls\n" + walls(4, box_walls),
     {{"track", 3, false, "a comment line: track files have none; the game reads this line as the number of walls"}}},
    {"a blank line",
     one_texture + walls(4, "-5 -5 -5 50 1\n\n" + box_walls.substr(14)),
     {{"track", 5, true, "texture number 0"},
      {"track", 5, false,
       "a blank line: track files have none; the game "
       "reads this line as wall 2 of 4"}}},
    {"one texture too many",
     "2\nwall.pcx 0 0 63 63\n" + walls(4, box_walls),
     {{"track", 1, false,
       "line 1 says 2 textures, but 1 texture line follows (line 2): make it 1; the game reads "
       "line 3, the number of walls, as texture 2"}}},
    {"one texture too few",
     one_texture + "wall.pcx 0 0 63 63\n" + walls(4, box_walls),
     {{"track", 1, false, "line 1 says 1 texture, but 2 texture lines follow (lines 2 to 3): make it 2"}}},
    {"a texture line missing at the end",
     "2\nwall.pcx 0 0 63 63\n",
     {{"track", 1, false, "from past the end of the file (it prints \"Couldn't open .\") and no walls"}}},

    // The layout.
    {"a wall end far out",
     one_texture + walls(5, box_walls + "1e154 0 1e154 10 1\n"),
     {{"track", 8, false, "a wall end 1e+154 units out"}}},
    {"a wall across the start",
     one_texture + walls(5, box_walls + "-3 1 3 1 1\n"),
     {{"track", 8, false, "the hoverpad cannot move: this wall passes 0.00 units from the start"}}},
    {"a wall just ahead of the start",
     one_texture + walls(5, box_walls + "-3 2.5 3 2.5 1\n"),
     {{"track", 8, false, "the hoverpad cannot drive ahead from the start: this wall passes 1.50 units"}}},
    {"a gap the hoverpad passes",
     one_texture + walls(5, "-5 -5 -5 20 1\n-5 22 -5 50 1\n" + box_walls.substr(14)),
     {{"track", 4, false, closed},
      {"track", 4, false,
       "a gap of 2.00 between this wall's end (-5, 20) and the wall on line 5: the hoverpad "
       "passes"}}},
    {"a gap too narrow to pass",
     one_texture + walls(5, "-5 -5 -5 20 1\n-5 21 -5 50 1\n" + box_walls.substr(14)),
     {{"track", 4, false, "a gap of 1.00 between this wall's end (-5, 20) and the wall on line 5: too narrow"}}},
    {"a thin post",
     one_texture + walls(8, box_walls + "-0.25 20 0.25 20 1\n0.25 20 0.25 20.5 1\n"
                                        "0.25 20.5 -0.25 20.5 1\n-0.25 20.5 -0.25 20 1\n"),
     {{"track", 8, false, "a post 0.50 wide"}}},
    {"a post wide enough",
     one_texture + walls(8, box_walls + "-1 20 1 20 1\n1 20 1 22 1\n1 22 -1 22 1\n-1 22 -1 20 1\n"),
     {}},
    {"overlapping walls of two textures",
     two_textures + walls(5, box_walls + "-5 10 -5 30 2\n"),
     {{"track", 9, false,
       "overlaps the wall on line 5 for 20.00 units, with another texture: where a ray meets "
       "both at one point line 5's shows"}}},
    {"a long wall meets no probe", one_texture + walls(5, box_walls + "-1e6 60 1e6 60 1\n"), {}},
};

// The original's limits, so a short file can ask for too much.
class TrackCheck : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { set_track_limits({original_texture_limit, original_wall_limit}); }
    // The limits outlive the test. Were 200 walls still the most, the costly-frame test's 304
    // would be refused.
    void TearDown() override { set_track_limits({track_texture_limit, track_wall_limit}); }
    ScratchDir dir;
};

// Both pictures are present and good, so what is found comes from the track's text. Findings are
// compared by position, which makes their order part of the test.
TEST_P(TrackCheck, FindsEveryFindingInOrder) {
    const Case& c = GetParam();
    dir.write("wall.pcx", good_picture);
    dir.write("hoverpad.pcx", good_picture);
    dir.write("track", c.track);
    std::vector<TrackFinding> found = track_findings();
    // An extra or missing finding ends the test here, before the loop uses one index for both
    // lists.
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
    dir.write("hoverpad.pcx", good_picture);
    dir.write("track", c.track);
    std::vector<TrackFinding> found = track_findings();
    fixture::power_on();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    testing::internal::CaptureStdout();
    std::int16_t loaded = load_level(&textures, &walls, "track");
    std::string out = testing::internal::GetCapturedStdout();
    // Cleaning up comes before the checks, since the return for a track without errors, or a
    // failing ASSERT, would skip it. It runs whether the track was loaded or refused.
    free_level(&textures, &walls);
    far_heap_reset();

    const TrackFinding* first_error = nullptr;
    for (const TrackFinding& f : found)
        if (f.error && !first_error) first_error = &f;
    // Warnings alone must not keep a track from loading: even the empty file, which has one, has
    // to give 1.
    if (!first_error) {
        EXPECT_EQ(loaded, 1) << out;
        return;
    }
    EXPECT_EQ(loaded, 0);
    std::string said = "track:" + std::to_string(first_error->line) + ": " + first_error->text + "\n";
    // Only the end of the output is compared, so the loader may print other text first. The sizes
    // are unsigned: without this check a shorter output would make the subtraction wrap and substr
    // throw.
    ASSERT_GE(out.size(), said.size());
    EXPECT_EQ(out.substr(out.size() - said.size()), said);
}

// GoogleTest takes only letters, digits and underscores here, so "a wall of no length" becomes
// a_wall_of_no_length. Case names must still differ after that change.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackCheck, testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// What --check prints for the track here, named after shown_dir.
std::string check_printed(const std::string& shown_dir, int status) {
    testing::internal::CaptureStdout();
    // status is what check_track has to return: 1 when there is an error, 0 when there are only
    // warnings. shown_dir is just put before the printed names, and an empty one leaves them bare.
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
    dir.write("hoverpad.pcx", good_picture);
    dir.write("track",
              "3\nshort.pcx 0 0 63 63\ngone.pcx 0 0 63 63\nshort.pcx 0 0 9 9\n4\n"
              "-5 -5 -5 50 1\n5 -5 5 50 2\n5 50 -5 50 3\n-5 -5 5 -5 3\n");
    EXPECT_EQ(check_printed("", 0),
              "short.pcx: warning: is too short for a picture (800 bytes); the game cuts the texture from "
              "the picture loaded before it\n"
              "gone.pcx: warning: cannot be opened; the game cuts the texture from the picture loaded before it\n"
              "track: 0 errors, 2 warnings\n");
}

// A track from elsewhere may hold terminal controls: they are printed as '?'.
TEST(TrackCheckFile, ControlBytesInWordsAndNamesArePrintedSafely) {
    ScratchDir dir;
    dir.write("hoverpad.pcx", good_picture);
    // Each control byte comes out as one '?', with the characters after it kept. The fourth word
    // of the first wall is read as 5, up to its escape byte, so that wall stops at y = 5 where the
    // box needs 50; this opening causes the third warning.
    dir.write("track",
              "1\n\x1b]2;x\x07.pcx 0 0 63 63\n4\n-5 -5 -5 5\x1b[2J 1\n5 -5 5 50 1\n5 50 -5 50 1\n-5 -5 5 -5 1\n");
    EXPECT_EQ(check_printed("", 0),
              "?]2;x?.pcx: warning: cannot be opened; the game cuts the texture from the picture loaded "
              "before it\n"
              "track:4: warning: '5?[2J' is not a number; the game reads it as far as it goes\n"
              "track:4: warning: the walls do not close round the start: the hoverpad can drive out past every "
              "wall, through a way about 1.6 wide or more near (-5.2, 6.0), by this wall; end each wall where the "
              "next begins\n"
              "track: 0 errors, 3 warnings\n");
}

TEST(PictureCheck, SaysWhatIsWrongWithAPicture) {
    ScratchDir dir;
    std::string small = fixture::pcx_file(std::vector<std::uint8_t>(64 * 64, 7), {{0, 0, 0}}, 64);
    std::string no_palette = good_picture;
    // A PCX palette is the last 768 bytes, 256 colours of 3, with a marker byte before it. This
    // clears the marker, 769 from the end, and leaves the colours alone.
    no_palette[no_palette.size() - 769] = 0;
    std::string not_pcx = good_picture;
    // Byte 0 is the mark a PCX file is known by; byte 3, changed below, is the number of bits in a
    // pixel.
    not_pcx[0] = 'P';
    std::string four_bits = good_picture;
    four_bits[3] = 4;
    dir.write("good.pcx", good_picture);
    dir.write("small.pcx", small);
    dir.write("no-palette.pcx", no_palette);
    dir.write("not-pcx.pcx", not_pcx);
    dir.write("four-bits.pcx", four_bits);
    // 2000 bytes get past the length check that 800 fail, but end inside the coded pixels. The
    // palette is lost with them, yet one finding is expected, not two.
    dir.write("cut-short.pcx", good_picture.substr(0, 2000));
    dir.write("100x50.pcx", fixture::pcx_file(std::vector<std::uint8_t>(100 * 50, 7), {{0, 0, 0}}, 100));
    std::filesystem::create_directory("a-directory.pcx");
    const PictureUse texture = PictureUse::texture, sheet = PictureUse::sheet;
    struct {
        const char* name;
        PictureUse use;
        // How each expected finding must begin, in order; an empty list means that nothing may be
        // reported.
        std::vector<std::string> starts;
    } pictures[] = {
        {"good.pcx", texture, {}},
        {"small.pcx", texture, {"is 64x64 with 8 bits in 1 plane(s)"}},
        {"no-palette.pcx", texture, {"has no 256-colour palette"}},
        {"not-pcx.pcx", texture, {"is not a run-length coded PCX picture"}},
        {"four-bits.pcx", texture, {"is 320x200 with 4 bits in 1 plane(s)"}},
        {"a-directory.pcx", texture, {"cannot be opened; the game cuts the texture"}},
        {"missing.pcx", texture, {"cannot be opened"}},
        {"cut-short.pcx", texture, {"is cut short: the file ends after"}},
        {"good.pcx", sheet, {}},
        {"missing.pcx", sheet, {"cannot be opened; the game draws the hoverpad from the picture loaded before it"}},
        {"a-directory.pcx", sheet, {"cannot be opened; the game draws the hoverpad"}},
        {"100x50.pcx", sheet, {"is 100x50 with 8 bits in 1 plane(s)"}},
        {"cut-short.pcx", sheet, {"is cut short"}},
    };
    for (const auto& p : pictures) {
        std::vector<std::string> found = picture_findings(p.name, p.use);
        ASSERT_EQ(found.size(), p.starts.size()) << p.name;
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].rfind(p.starts[i], 0), 0u) << found[i];
    }
    // The table compares only beginnings, and this consequence comes later in the text. Element 0
    // exists, because the ASSERT above has already counted one finding for this picture.
    EXPECT_NE(picture_findings("100x50.pcx", sheet)[0].find("the hoverpad comes out garbled"), std::string::npos);
}

// The game loads the sprite sheet after the track: --check names it last.
TEST(TrackCheckFile, TheSpriteSheetIsChecked) {
    ScratchDir dir;
    dir.write("wall.pcx", good_picture);
    // The track and its texture give no findings, so the missing sheet, which the track does not
    // name, is the one warning.
    dir.write("track", one_texture + walls(4, box_walls));
    EXPECT_EQ(check_printed("t", 0),
              "t/hoverpad.pcx: warning: cannot be opened; the game draws the hoverpad from the picture loaded "
              "before it, a block of wall texture\n"
              "t/track: 0 errors, 1 warning\n");
}

// A frame through the grid that costs many times the default track's: the
// check says so, and names the cause. Walls beyond 2^26 units from the
// origin are tested on every ray, however short; long walls near the start
// are tested by every ray that passes near them.
TEST(TrackCheckFile, ACostlyFrameNamesItsCause) {
    std::string far_short, far_long, rails;
    for (int i = 0; i < 300; ++i) {
        // x runs from 100,000,000 to 100,000,299, past 2^26 = 67,108,864. The two far sets differ
        // only in length, 2 units against 10,000.
        std::string x = std::to_string(100000000 + i);
        far_short += x + " 0 " + x + " 2 1\n";
        far_long += x + " -5000 " + x + " 5000 1\n";
        // The first 150 rails stand at x = -6.00 to -7.49 and the other 150 at 6.00 to 7.49, just
        // outside the box's sides at -5 and 5 and so still near the start.
        std::string side = (i < 150 ? "-" : "") + std::to_string(6 + (i % 150) * 0.01);
        rails += side + " -5000 " + side + " 5000 1\n";
    }
    struct {
        const char* name;
        std::string lines;
        // What the finding has to contain, and the other cause, which it must not mention. The far
        // long walls are over 100 units as well, yet only their distance may be named.
        std::string says, not_says;
    } cases[] = {
        {"far short walls", far_short,
         "300 walls have an end beyond 67108864 in x or y (lines 8, 9, 10 and 297 more): walls that far out are "
         "tested on every ray, wherever they are; bring their ends within that",
         "as the walls crowd"},
        {"far long walls", far_long, "300 walls have an end beyond 67108864 in x or y (lines 8, 9, 10 and 297 more)",
         "longer than 100 units"},
        {"long walls near the start", rails,
         "300 walls are longer than 100 units (the longest, 10000 units, on line 8), and every ray that passes near "
         "one tests them all; split long walls",
         "beyond 67108864"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.write("wall.pcx", good_picture);
        dir.write("hoverpad.pcx", good_picture);
        dir.write("track", one_texture + walls(304, box_walls + c.lines));
        std::vector<TrackFinding> found = track_findings();
        ASSERT_EQ(found.size(), 1u) << c.name << show(found);
        EXPECT_EQ(found[0].line, 3) << c.name;
        EXPECT_EQ(found[0].text.rfind("a frame from the start costs about ", 0), 0u) << c.name << found[0].text;
        EXPECT_NE(found[0].text.find("times the default track's: each ray tests about "), std::string::npos)
            << c.name << found[0].text;
        EXPECT_NE(found[0].text.find(c.says), std::string::npos) << c.name << ": " << found[0].text;
        EXPECT_EQ(found[0].text.find(c.not_says), std::string::npos) << c.name << ": " << found[0].text;
    }
}

}   // namespace
