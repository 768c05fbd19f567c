#include <gtest/gtest.h>

#include <vector>

#include "platform/host/run/options.h"

namespace {

bool parse(std::vector<const char*> args, Options& o, std::string& error) {
    args.insert(args.begin(), "hoverpad");
    return parse_options(static_cast<int>(args.size()), const_cast<char**>(args.data()), o, error);
}

TEST(Options, NoneIsTheGameInAWindow) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frames, 0u);
    EXPECT_FALSE(o.vanilla_limits);
    ASSERT_TRUE(parse({"--vanilla-limits"}, o, error));
    EXPECT_TRUE(o.vanilla_limits);
}

TEST(Options, ValuesInBothSpellings) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "10", "--dump=out", "--trace", "t.txt", "--scale=3"},
                      o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10u);
    EXPECT_EQ(o.dump, "out");
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.scale, 3);
}

TEST(Options, TheViewsAreOffUnlessAsked) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.smooth || o.widescreen || o.show_fps);
    EXPECT_EQ(o.detail, 1);
    ASSERT_TRUE(parse({"--headless", "--frames=2", "--smooth", "--detail=8", "--widescreen", "--show-fps"}, o,
                      error)) << error;
    EXPECT_TRUE(o.smooth && o.widescreen && o.show_fps);
    EXPECT_EQ(o.detail, 8);
    // What a config file turns on, the command line turns off.
    ASSERT_TRUE(parse({"--no-smooth", "--no-widescreen", "--no-show-fps", "--no-fullscreen", "--no-integer-scale",
                       "--no-square-pixels", "--config=my.cfg"},
                      o, error)) << error;
    EXPECT_FALSE(o.smooth || o.widescreen || o.show_fps || o.fullscreen || o.integer_scale || o.square_pixels);
    EXPECT_EQ(o.config, "my.cfg");
}

TEST(Options, WrongOptionsAndValuesAreRefused) {
    std::vector<std::vector<const char*>> cases = {
        {"--nope"}, {"--frames"}, {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "12x"},
        {"--scale", "0"}, {"--scale", "17"}, {"--timedemo"}, {"--devices", "--headless"},
        {"track"}, {"--headless=1"}, {"--detail", "0"}, {"--detail", "9"}, {"--detail"},
        {"--smooth=yes"}, {"--no-headless"}, {"--no-detail"}, {"--config"},
        {"--check", "--map", "m.png"}, {"--list-tracks", "--check"},
        {"--track", "a", "--dir", "b"}, {"--check", "a", "--track", "b"}, {"--check="},
        {"--map", "m.png", "--keys", "k"}, {"--track"},
        {"--laps"}, {"--laps", "0"}, {"--laps", "1000001"}, {"--laps", "2x"}, {"--ghost="}, {"--hud=yes"},
        {"--no-ghost=x"},
    };
    for (auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c, o, error)) << c[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;   // one line
    }
}

TEST(Options, FramesUpToTheLargestFrameNumber) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "1000000000000"}, o, error)) << error;
    EXPECT_EQ(o.frames, 1000000000000u);
    for (const char* n : {"1000000000001", "0", "184467440737095516160"}) {
        EXPECT_FALSE(parse({"--frames", n}, o, error));
        EXPECT_EQ(error, std::string("--frames needs a whole number from 1 to 1000000000000, not '") + n + "'");
    }
    EXPECT_NE(std::string(usage_text()).find("(N from 1 to 1000000000000)"), std::string::npos);
}

TEST(Options, CheckTakesATrackOnlyWhenOneFollows) {
    struct { std::vector<const char*> args; std::string track, dir; } cases[] = {
        {{"--check"}, "", ""},
        {{"--check", "speedway"}, "speedway", ""},
        {{"--check=some/dir"}, "some/dir", ""},
        {{"--check", "--dir", "d"}, "", "d"},
    };
    for (auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_TRUE(o.check);
        EXPECT_EQ(o.check_track, c.track);
        EXPECT_EQ(o.dir, c.dir);
    }
}

TEST(Options, TheRaceLayerAndTheGhostsOptionalFile) {
    struct { std::vector<const char*> args; int laps; bool hud, ghost; std::string file; } cases[] = {
        {{}, 0, false, false, ""},
        {{"--laps", "3", "--hud"}, 3, true, false, ""},
        {{"--laps=1000000", "--ghost"}, 1000000, false, true, ""},
        {{"--ghost", "best.ghost"}, 0, false, true, "best.ghost"},
        {{"--ghost=a", "--hud", "--no-hud"}, 0, false, true, "a"},
        {{"--ghost", "--laps", "2"}, 2, false, true, ""},
        {{"--ghost", "a", "--no-ghost"}, 0, false, false, ""},
    };
    for (auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(parse(c.args, o, error)) << error;
        EXPECT_EQ(o.laps, c.laps);
        EXPECT_EQ(o.hud, c.hud);
        EXPECT_EQ(o.ghost, c.ghost);
        EXPECT_EQ(o.ghost_file, c.file);
    }
}

TEST(Options, UsageListsEveryOption) {
    std::string usage = usage_text();
    for (const char* opt : {"--headless", "--frames", "--keys", "--record", "--dump", "--trace",
                            "--timedemo", "--scale", "--fullscreen", "--integer-scale",
                            "--square-pixels", "--dir", "--devices", "--vanilla-limits", "--smooth",
                            "--detail", "--widescreen", "--show-fps", "--help", "--version", "--track",
                            "--list-tracks", "--check", "--map", "--laps", "--hud", "--ghost", "--no-hud",
                            "--no-ghost", "--keep-best"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
