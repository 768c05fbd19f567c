/*
 * Checks that a trace's text becomes points whose numbers come back exactly, and that text or a
 * file that cannot be used is refused with a message saying where. Most tests hand text straight
 * to parse_trace; the last goes through read_trace, with files in a scratch folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extras/trace_file.h"
#include "support/scratch_dir.h"

namespace {

TEST(TraceFile, ReadsWhatTraceWrites) {
    std::vector<TracePoint> points;
    std::string error;
    ASSERT_TRUE(parse_trace("1 0 1.0800000000000001 0.05 0 0\n\n2 -0.5 1e3 -1 359.5 -6\n", "t", points, error))
        << error;
    // The blank line between the two adds no point. The values are compared exactly because 17
    // significant digits bring a double back unchanged.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].y, 1.0800000000000001);
    EXPECT_EQ(points[0].speed, 0.05);
    EXPECT_EQ(points[1].x, -0.5);
    EXPECT_EQ(points[1].y, 1000.0);
    // points still holds the two from the first call, so this also shows that parsing replaces
    // what was there.
    EXPECT_TRUE(parse_trace("", "t", points, error));
    EXPECT_TRUE(points.empty());
}

TEST(TraceFile, ABadLineIsNamedWithItsFileAndLine) {
    const char* bad[] = {
        "1 0 1 0 0",   // a field short
        "1 0 1 0 0 0 7",   // one too many
        "0 0 1 0 0 0",   // frames count from 1
        "x 0 1 0 0 0",   // not a frame number
        "1.5 0 1 0 0 0",   // nor this
        "1 0 1 fast 0 0",   // not a number
        "1 0 1 0.5x 0 0",   // not wholly one
        "1 nan 1 0 0 0",   // not finite
        "1 0 inf 0 0 0",
    };
    for (const char* line : bad) {
        std::vector<TracePoint> points;
        std::string error;
        EXPECT_FALSE(parse_trace(std::string("1 0 1 0 0 0\n") + line + "\n", "drive.txt", points, error)) << line;
        EXPECT_EQ(error.rfind("drive.txt:2: ", 0), 0u) << error;
    }
    // A NUL inside a line.
    std::vector<TracePoint> points;
    std::string error;
    // The length is given because a string made from the literal alone would end at the NUL. 24
    // takes the first line's 12 characters and 12 of the second, leaving off its newline.
    EXPECT_FALSE(parse_trace(std::string("1 0 1 0 0 0\n2 0 1 0\0 0 0\n", 24), "drive.txt", points, error));
    EXPECT_EQ(error.rfind("drive.txt:2: ", 0), 0u) << error;
}

TEST(TraceFile, AFileThatCannotBeReadIsNamed) {
    ScratchDir dir;
    std::filesystem::create_directory("a-directory");
    std::vector<TracePoint> points;
    std::string error;
    for (const char* name : {"missing.txt", "a-directory"}) {
        EXPECT_FALSE(read_trace(name, points, error));
        EXPECT_EQ(error.rfind(std::string(name) + ": ", 0), 0u) << error;
    }
    dir.write("t.txt", "1 2 3 0.5 90 0\n");
    ASSERT_TRUE(read_trace("t.txt", points, error)) << error;
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].x, 2.0);
}

}   // namespace
