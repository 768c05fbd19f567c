// The track's plan: the view chosen for given walls (the whole plan, or the
// start's area past far walls), --map-area's corners, the scale bar's label
// for spans from the tiny to the doubles' end, the walls read for the plan
// against the loader's, and drawing walls far out into a small picture.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "assets/far_heap.h"
#include "assets/pcx_fixture.h"
#include "assets/track.h"
#include "extras/track_map_draw.h"
#include "extras/track_map_view.h"
#include "extras/track_map_walls.h"
#include "support/scratch_dir.h"

namespace {

// Every wall made here has texture 1. The line number also serves as the wall's identity: the view
// test names the walls left out by their lines, so walls that matter there need distinct ones.
LayoutWall wall(double x1, double y1, double x2, double y2, long line = 0) { return {x1, y1, x2, y2, 1, line}; }

// Four walls round the start, 5 and more from it, and four inside.
std::vector<LayoutWall> box() {
    return {wall(-5, -5, -5, 50, 4), wall(5, -5, 5, 50, 5), wall(-5, 50, 5, 50, 6),  wall(-5, -5, 5, -5, 7),
            wall(-5, 20, -2, 20, 8), wall(2, 20, 5, 20, 9), wall(-2, 30, 2, 30, 10), wall(0, 40, 0, 45, 11)};
}
// The first list is taken by value, so the added walls go to the end of a copy and the indices of
// the box's walls stay as they were.
std::vector<LayoutWall> with(std::vector<LayoutWall> walls, const std::vector<LayoutWall>& more) {
    walls.insert(walls.end(), more.begin(), more.end());
    return walls;
}
// A path of two points, from the start at (0, 1) to the given point. With no walls and no path the
// plan is centred on that same start.
std::vector<TracePoint> path_to(double x, double y) { return {{0, 1, 0, 0, 0, 1, 1}, {x, y, 1, 0, 0, 2, 2}}; }

struct ViewCase {
    const char* name;
    std::vector<LayoutWall> walls;
    std::vector<TracePoint> path;
    MapArea area;   // expected, to a part in a million of its size
    // In ascending order, since the test sorts the lines it finds. An empty list also asks for the
    // view to equal the whole plan exactly.
    std::vector<long> left_out;   // the lines of the walls left out
};
// GoogleTest finds this by argument lookup and prints the case's name on a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

// The box's bounds with 4% of its longer side round them.
constexpr double room = 0.04 * 55;
// With 0.04 * 55 = 2.2 this is -7.2 to 7.2 across and -7.2 to 52.2 up. Only a view that leaves
// walls out has this margin; the whole plan is expected at its bare bounds.
const MapArea box_zoomed{-5 - room, -5 - room, 5 + room, 50 + room};

// The share of far walls decides several cases: one of nine or two of ten may be left out, but
// three of eleven is over a quarter and keeps the whole plan. Where the path runs to y = 80 the
// longer side is 85, so the margin grows to 3.4.
const std::vector<ViewCase> view_cases = {
    {"the box alone: the whole plan", box(), {}, {-5, -5, 5, 50}, {}},
    {"no walls: a unit round the start", {}, {}, {-0.5, 0.5, 0.5, 1.5}, {}},
    {"one wall a million out", with(box(), {wall(1e6, 1e6, 1e6 + 10, 1e6, 12)}), {}, box_zoomed, {12}},
    {"far walls at two scales, left out in two steps",
     with(box(), {wall(1e150, 0, 1e150, 1, 12), wall(0, -3e4, 1, -3e4, 13)}),
     {},
     box_zoomed,
     {12, 13}},
    {"a long wall from the box out to 1e300", with(box(), {wall(5, 50, 1e300, 50, 12)}), {}, box_zoomed, {12}},
    {"the path reaches the far wall: kept",
     with(box(), {wall(1e6, 1e6, 1e6 + 10, 1e6, 12)}),
     path_to(1e6, 1e6),
     {-5, -5, 1e6 + 10, 1e6},
     {}},
    {"the path beyond the box stays in view",
     with(box(), {wall(1e6, 1e6, 1e6 + 10, 1e6, 12)}),
     path_to(0, 80),
     {-5 - 0.04 * 85, -5 - 0.04 * 85, 5 + 0.04 * 85, 80 + 0.04 * 85},
     {12}},
    {"more than a quarter far out: the whole plan",
     with(box(), {wall(1e6, 0, 1e6, 1, 12), wall(0, 1e6, 1, 1e6, 13), wall(-1e6, 0, -1e6, 1, 14)}),
     {},
     {-1e6, -5, 1e6, 1e6},
     {}},
    {"rings ten times apart, as many walls each: the whole plan",
     {wall(-10, -10, 10, -10), wall(10, -10, 10, 10), wall(10, 10, -10, 10), wall(-10, 10, -10, -10),
      wall(-100, -100, 100, -100), wall(100, -100, 100, 100), wall(100, 100, -100, 100), wall(-100, 100, -100, -100)},
     {},
     {-100, -100, 100, 100},
     {}},
    {"walls at the doubles' ends",
     {wall(-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX)},
     {},
     {-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX},
     {}},
    {"a track a millionth across",
     {wall(-1e-6, 1, 1e-6, 1 + 1e-6), wall(1e-6, 1, 1e-6, 1 + 2e-6)},
     {},
     {-1e-6, 1, 1e-6, 1 + 2e-6},
     {}},
};

class MapViewChoice : public testing::TestWithParam<ViewCase> {};

TEST_P(MapViewChoice, FitsTheStartsArea) {
    const ViewCase& c = GetParam();
    MapView view = choose_map_view(c.walls, c.path);
    // Halved before subtracting, because DBL_MAX - -DBL_MAX overflows to infinity, which would
    // make the tolerance infinite and let anything pass. The result is half the longer side, which
    // suits the halved coordinates compared below.
    double size = std::max(c.area.x1 * 0.5 - c.area.x0 * 0.5, c.area.y1 * 0.5 - c.area.y0 * 0.5);
    EXPECT_NEAR(view.area.x0 * 0.5, c.area.x0 * 0.5, size * 1e-6);
    EXPECT_NEAR(view.area.y0 * 0.5, c.area.y0 * 0.5, size * 1e-6);
    EXPECT_NEAR(view.area.x1 * 0.5, c.area.x1 * 0.5, size * 1e-6);
    EXPECT_NEAR(view.area.y1 * 0.5, c.area.y1 * 0.5, size * 1e-6);
    std::vector<long> lines;
    // The view gives indices into the case's walls, turned here into line numbers. Their order is
    // not part of what is checked, hence the sort.
    for (std::size_t i : view.left_out) lines.push_back(c.walls[i].line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, c.left_out);
    // With nothing left out there is no tolerance: the corners checked must be the very doubles
    // that whole_plan gives.
    if (c.left_out.empty()) {
        MapArea whole = whole_plan(c.walls, c.path);
        EXPECT_EQ(whole.x0, view.area.x0);
        EXPECT_EQ(whole.y1, view.area.y1);
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, MapViewChoice, testing::ValuesIn(view_cases), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names
    // must stay distinct after the change. The cast is needed because isalnum is undefined for
    // negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(MapArea, ReadsTwoCornersOrSaysWhatToGive) {
    struct Case {
        const char* text;
        bool read;
        MapArea area;
        // Looked for only when the text is refused, so the cases that are read leave it empty.
        const char* said;   // a part of the message
    };
    // The corners may come in any order and each axis is sorted by itself: in the third case only
    // the x values change places. A blank in front or a letter behind a number refuses the whole
    // text.
    const Case cases[] = {
        {"-20,-10,40,60", true, {-20, -10, 40, 60}, ""},
        {"40,60,-20,-10", true, {-20, -10, 40, 60}, ""},
        {"1e300,0,-1e300,0.5", true, {-1e300, 0, 1e300, 0.5}, ""},
        {"1,2,3", false, {}, "needs X0,Y0,X1,Y1"},
        {"1,2,3,4,5", false, {}, "not '1,2,3,4,5'"},
        {"1,,3,4", false, {}, "four finite numbers"},
        {"a,b,c,d", false, {}, "four finite numbers"},
        {"inf,0,1,1", false, {}, "four finite numbers"},
        {"0,0,nan,1", false, {}, "four finite numbers"},
        {" 1,2,3,4", false, {}, "four finite numbers"},
        {"1,2,3x,4", false, {}, "four finite numbers"},
        {"", false, {}, "four finite numbers"},
        {"1,1,1,5", false, {}, "no width or no height"},
        {"0,1e-300,1,1e-300", false, {}, "no width or no height"},
    };
    for (const Case& c : cases) {
        MapArea area{};
        std::string error;
        EXPECT_EQ(parse_map_area(c.text, area, error), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(area.x0, c.area.x0) << c.text;
            EXPECT_EQ(area.y0, c.area.y0) << c.text;
            EXPECT_EQ(area.x1, c.area.x1) << c.text;
            EXPECT_EQ(area.y1, c.area.y1) << c.text;
        } else {
            EXPECT_NE(error.find(c.said), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(MapScaleBar, IsTheLongestRoundLengthWithALabelThatReads) {
    struct Case {
        double limit;   // in units
        const char* label;
    };
    // Plain figures run from 0.001 to below a million. Outside that the exponent is a multiple of
    // three, so 5e-4 reads 500e-6 and 5e151 reads 50e150.
    const Case cases[] = {
        {25, "20 units"},         {100, "100 units"},         {99.9, "50 units"},         {1, "1 unit"},
        {1.9, "1 unit"},          {0.7, "0.5 units"},         {0.004, "0.002 units"},     {0.001, "0.001 units"},
        {0.0009, "500e-6 units"}, {1e-9, "1e-9 units"},       {2.5e-300, "2e-300 units"}, {999999, "500,000 units"},
        {2500, "2,000 units"},    {1e6, "1e6 units"},         {3e150, "2e150 units"},     {7e151, "50e150 units"},
        {6e152, "500e150 units"}, {1.6e308, "100e306 units"},
    };
    for (const Case& c : cases) {
        // Both the limit passed in and the length returned are in units divided by 8: a limit of
        // 25 goes in as 3.125, and its bar of 20 units comes back as 2.5.
        ScaleBar bar = scale_bar(c.limit / 8);
        EXPECT_EQ(bar.label, c.label) << c.limit;
        EXPECT_LE(bar.eighths, c.limit / 8) << c.limit;
        // Strictly greater, even at the worst: a limit just under 5 gets a bar of 2, and 2 * 2.5 =
        // 5 is still above it.
        EXPECT_GT(bar.eighths * 2.5, c.limit / 8) << c.limit;   // 1, 2, 5: never less than 2/5 of it
    }
    // Nothing to measure: no bar, no label.
    for (double limit : {0.0, -1.0, HUGE_VAL, double(NAN)}) EXPECT_EQ(scale_bar(limit).label, "") << limit;
}

// The walls read for the plan, each with its line, against the loader's.
struct ReadCase {
    const char* name;
    std::string track;
    std::vector<long> lines;   // of the walls read
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const std::string one_texture = "1\nwall.pcx 0 0 63 63\n";
// The lines expected are those of the file, not a count of walls: a wall left out leaves a gap (4,
// 6), and two walls read from one long line share its number (4, 4).
const std::vector<ReadCase> read_cases = {
    {"a box", one_texture + "4\n-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 1\n-5 -5 5 -5 1\n", {4, 5, 6, 7}},
    {"a long line read as two walls",
     one_texture + "2\n-5 -5 -5 50 1" + std::string(90, ' ') + "5 -5 5 50 1\n",
     {4, 4}},
    {"a wall line missing at the end: the buffer again", one_texture + "2\n-5 -5 -5 50 1 5 -5 5 50 1\n", {4, 5}},
    {"words after a count", "1 texture\nwall.pcx 0 0 63 63\n1 wall\n-5 -5 -5 50 1\n", {4}},
    {"no walls", one_texture + "0\n", {}},
    // Refused by the game, read on past it.
    {"a texture number out of range is kept", one_texture + "3\n-5 -5 -5 50 1\n5 -5 5 50 9\n-5 50 5 50 1\n", {4, 5, 6}},
    {"an end that is no number is left out", one_texture + "3\n-5 -5 -5 50 1\n5 -5 nan 50 1\n-5 50 5 50 1\n", {4, 6}},
    {"a bad rectangle: the walls are read", "1\nwall.pcx 0 0 500 63\n2\n-5 -5 -5 50 1\n5 -5 5 50 1\n", {4, 5}},
    {"too many walls: what the file has", one_texture + "40000\n-5 -5 -5 50 1\n5 -5 5 50 1\n", {4, 5}},
    {"the file ends before the walls", one_texture + "5\n-5 -5 -5 50 1\n", {4}},
};

class MapWallsRead : public testing::TestWithParam<ReadCase> {
protected:
    // Made anew for each case before the test body runs, so the files of one track are not there
    // for the next.
    ScratchDir dir;
};

TEST_P(MapWallsRead, AreTheLoadersWallsWithTheirLines) {
    const ReadCase& c = GetParam();
    // The loader needs the picture that the track names; 64000 pixels is a full 320 by 200 screen.
    dir.write("wall.pcx", fixture::pcx_file(std::vector<std::uint8_t>(64000, 7), {{0, 0, 0}}));
    dir.write("track", c.track);
    MapWalls read = read_map_walls("track");
    ASSERT_TRUE(read.opened);
    std::vector<long> lines;
    for (const LayoutWall& w : read.walls) lines.push_back(w.line);
    EXPECT_EQ(lines, c.lines);

    fixture::power_on();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    // Whatever the loader prints, as on a track it refuses, is kept out of the test's output. The
    // capture is ended right after the call, before any check can leave the function.
    testing::internal::CaptureStdout();
    bool loaded = load_level(&textures, &walls, "track") != 0;
    testing::internal::GetCapturedStdout();
    // A track the loader refuses has no walls to compare with, so for it only the line numbers
    // above are checked.
    if (loaded) {
        // Must stop the test on a mismatch, as the loop indexes the loader's walls by the count
        // read. The max keeps a negative num_walls from turning into a huge unsigned size.
        ASSERT_EQ(read.walls.size(), static_cast<std::size_t>(std::max<int>(num_walls, 0)));
        for (std::size_t i = 0; i < read.walls.size(); ++i) {
            const LayoutWall& r = read.walls[i];
            const Wall& g = walls[i];
            EXPECT_TRUE(r.x1 == g.x1 && r.y1 == g.y1 && r.x2 == g.x2 && r.y2 == g.y2) << "wall " << i;
            // The plan keeps the texture's number, counted from 1, while the loader's wall points
            // into the texture array: number 1 is &textures[0].
            EXPECT_EQ(&textures[r.tex - 1], g.tex) << "wall " << i;
        }
    }
    // After the comparison, which still reads both arrays, and also run when loading failed.
    free_level(&textures, &walls);
    far_heap_reset();
}

INSTANTIATE_TEST_SUITE_P(Tracks, MapWallsRead, testing::ValuesIn(read_cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A plain TEST does not use the fixture above, so it makes its own empty directory.
TEST(MapWallsRead, OfNoFileIsNotOpened) {
    ScratchDir dir;
    EXPECT_FALSE(read_map_walls("track").opened);
}

// Drawing into a small picture of the caller's: walls at the doubles' ends
// are cut to the area, a wall across it shows, one beyond it does not; a
// long wall gets its line beside it, a short one does not.
TEST(MapDrawing, CutsFarWallsToTheAreaAndLabelsLongOnes) {
    constexpr int w = 200, h = 120;
    // Clears the picture to black on each call, so the counts belong to the last drawing alone,
    // and returns the scale that draw_plan chose. Walls are pure blue to be told apart from the
    // white of labels.
    auto draw = [](const std::vector<LayoutWall>& walls, const MapArea& area, std::vector<std::uint8_t>& rgb) {
        rgb.assign(w * h * 3, 0);
        RgbPicture picture(rgb.data(), w, h);
        Plan plan;
        for (const LayoutWall& lw : walls) plan.walls.push_back({lw, {0, 0, 255}, WallMark::none});
        plan.gate = {-1e300, 1e300};
        return draw_plan(picture, {0, 0, w, h}, area, plan);
    };
    // Counts exact matches only; a blended shade of the colour is not counted.
    auto count = [](const std::vector<std::uint8_t>& rgb, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += rgb[3 * i] == r && rgb[3 * i + 1] == g && rgb[3 * i + 2] == b;
        return n;
    };
    std::vector<std::uint8_t> rgb;
    // The area is 1e300 wide on 200 pixels. The first wall crosses it at mid-height; the second
    // ends at x = -1e300, left of it, and would push the blue count over the upper limit if it
    // showed.
    MapArea far_away{1e300, 1e300, 2e300, 1.5e300};
    double scale =
        draw({wall(-DBL_MAX, 1.25e300, DBL_MAX, 1.25e300), wall(-DBL_MAX, -DBL_MAX, -1e300, 0)}, far_away, rgb);
    EXPECT_TRUE(std::isfinite(scale) && scale > 0);
    // A line two pixels thick over 200 columns is 400 pixels, with 4 either way for its ends.
    EXPECT_GE(count(rgb, 0, 0, 255), 2 * w - 4);   // the one across it, end to end
    EXPECT_LE(count(rgb, 0, 0, 255), 2 * w + 4);

    // 20 units across 200 pixels, away from the start: a wall of 15 is
    // labelled "7", one of 1 is not.
    MapArea near{-10, -25, 10, -13};
    draw({wall(-8, -20, 7, -20, 7)}, near, rgb);
    EXPECT_GT(count(rgb, 255, 255, 255), 10);
    draw({wall(-8, -20, -7, -20, 7)}, near, rgb);
    EXPECT_EQ(count(rgb, 255, 255, 255), 0);
}

}   // namespace
