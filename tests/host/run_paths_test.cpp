// The paths a run is given: outputs count from where the user started, no
// file is both read and written, or written twice, and no dump mixes two runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/run/run_paths.h"
#include "support/scratch_dir.h"

namespace {

// Checks two steps taken on a run's Options. settle_run_paths turns the output names into absolute
// paths and refuses files that clash with each other or with a file the run reads;
// outputs_clear_of_track then takes the settled options and refuses an output that would land on
// one of the track's files. Both return false and fill the error text when they refuse. The
// expected texts are built on the current directory, which each test reads after its ScratchDir is
// made.
TEST(RunPaths, OutputsCountFromWhereTheUserStarted) {
    ScratchDir dir;
    const std::string here = std::filesystem::current_path().string();
    Options o;
    o.dump = "frames";
    // Expected back with its dots unfolded behind the start directory. The test makes no sub, so
    // settling must not need the folder to exist.
    o.trace = "sub/../trace.txt";
    o.record = "/elsewhere/demo.keys";
    o.keys = "keys.txt";
    std::string error;
    ASSERT_TRUE(settle_run_paths(o, error)) << error;
    EXPECT_EQ(o.start_dir, here);
    EXPECT_EQ(o.dump, here + "/frames");
    EXPECT_EQ(o.trace, here + "/sub/../trace.txt");
    EXPECT_EQ(o.record, "/elsewhere/demo.keys");
    EXPECT_EQ(o.keys, "keys.txt");   // read before any change of directory
}

// Each row goes through settle_run_paths alone, against the few files made here. Clashes are
// judged by the file reached and not by the spelling, and the text must match to the letter.
TEST(RunPaths, AFileReadAndWrittenOrWrittenTwiceIsRefused) {
    ScratchDir dir;
    dir.write("keys.txt", "1 +esc\n");
    // Needed for sub/../keys.txt to lead to keys.txt: the system walks through sub before it steps
    // back out.
    std::filesystem::create_directory("sub");
    // A second name for keys.txt. Comparing the names as text would miss it.
    std::filesystem::create_symlink("keys.txt", "link.txt");
    // Reading and writing one fifo is accepted, since a pipe holds no stored file that the output
    // could destroy.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("frames");
    // The name alone makes frames a folder with another run's frame in it; the file can be empty.
    dir.write("frames/frame-000003.png", "");
    const std::string here = std::filesystem::current_path().string();
    // The members after said have defaults, so a row stops at the last one it needs. A row that
    // sets dump_replace has to spell out the three empty names before it.
    struct Case {
        const char *keys, *trace, *record, *dump;
        std::string said;   // "" when the run may go on
        const char *ghost = "", *config = "", *map = "";
        bool dump_replace = false;
    };
    // A file both read and written is reported by the output's settled path: keys as link.txt with
    // trace as keys.txt gives the path of keys.txt. Neither out.txt nor the folder new exists, so
    // those clashes must be found without a file to look at. Where --keys or --ghost names a frame
    // in frames, that clash is reported ahead of the complaint about another run's frames.
    const Case cases[] = {
        {"keys.txt", "keys.txt", "", "",
         "--keys and --trace name the same file, " + here + "/keys.txt; give each its own"},
        {"keys.txt", "", "sub/../keys.txt", "",
         "--keys and --record name the same file, " + here + "/sub/../keys.txt; give each its own"},
        {"link.txt", "keys.txt", "", "",
         "--keys and --trace name the same file, " + here + "/keys.txt; give each its own"},
        {"", "out.txt", "./out.txt", "",
         "--trace and --record name the same file, " + here + "/./out.txt; give each its own"},
        {"frames/frame-000003.png", "", "", "frames",
         "--keys names frames/frame-000003.png, a frame --dump would write; give each its own"},
        {"keys.txt", "trace.txt", "demo.keys", "new", ""},
        {"", "", "", "frames",
         "--dump " + here +
             "/frames: the folder holds the frames of another run (frame-000003.png); give another folder, or add "
             "--dump-replace to remove them first"},
        {"keys.txt", "trace.txt", "demo.keys", "frames", "", "", "", "", true},
        {"", "", "", "", "--dump-replace goes with --dump DIR", "", "", "", true},
        {"", "out", "", "out", "--trace and --dump name the same place, " + here + "/out; give each its own"},
        {"", "", "./frames", "frames",
         "--record and --dump name the same place, " + here + "/./frames; give each its own"},
        {"pipe", "pipe", "", "", ""},   // a stream: nothing written over
        {"frames/frame-000003.png", "", "", "other", ""},
        {"", "new/frame-000001.png", "", "new",
         "--trace names " + here + "/new/frame-000001.png, a frame --dump would write; give each its own"},
        // Every file read: the ghost, the config file, the trace --map draws.
        {"", "keys.txt", "", "", "--ghost and --trace name the same file, " + here + "/keys.txt; give each its own",
         "keys.txt"},
        {"", "", "link.txt", "", "--ghost and --record name the same file, " + here + "/link.txt; give each its own",
         "keys.txt"},
        {"", "./keys.txt", "", "",
         "--config and --trace name the same file, " + here + "/./keys.txt; give each its own", "", "keys.txt"},
        {"", "keys.txt", "", "", "--trace and --map name the same file, " + here + "/keys.txt; give each its own", "",
         "", "keys.txt"},
        {"", "", "", "frames",
         "--ghost names " + here + "/frames/frame-000003.png, a frame --dump would write; give each its own",
         "frames/frame-000003.png"},
        {"", "drive.txt", "", "", "", "", "", "plan.png"},
        // Files read twice are no clash.
        {"keys.txt", "", "", "", "", "keys.txt", "keys.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        // Made afresh for each row, because settle_run_paths rewrites the paths in the options it
        // is given.
        Options o;
        o.keys = c.keys;
        o.trace = c.trace;
        o.record = c.record;
        o.dump = c.dump;
        o.ghost_file = c.ghost;
        o.config = c.config;
        o.map = c.map;
        o.dump_replace = c.dump_replace;
        std::string error;
        // The result and the text must agree: true with an empty error, or false with the whole
        // message.
        EXPECT_EQ(settle_run_paths(o, error), c.said.empty());
        EXPECT_EQ(error, c.said);
    }
    // The sound track is an output like the others.
    Options o;
    o.keys = "keys.txt";
    // Found to be keys.txt through the symlink, yet the message gives the output's own name,
    // link.txt.
    o.sound_out = "link.txt";
    std::string error;
    EXPECT_FALSE(settle_run_paths(o, error));
    EXPECT_EQ(error, "--keys and --sound-out name the same file, " + here + "/link.txt; give each its own");
}

// Here the message gives the track's file and not the output's spelling: t/../t/walls.pcx and
// link.pcx are both reported as t/walls.pcx.
TEST(RunPaths, AnOutputOverAFileTheTrackIsPlayedFromIsRefused) {
    ScratchDir dir;
    std::filesystem::create_directory("t");
    dir.write("t/track", "1\nwalls.pcx 0 0 1 1\n0\n");
    dir.write("t/walls.pcx", "");
    std::filesystem::create_symlink("t/walls.pcx", "link.pcx");
    // The check works from this list. t/hoverpad.pcx is on it but is never made, so its row has to
    // match by path alone.
    const std::vector<std::string> files = {"t/track", "t/hoverpad.pcx", "t/walls.pcx"};
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char *trace, *record, *map, *dump;
        std::string said;
    };
    // With --map the trace is an input, so naming t/walls.pcx there writes nothing over it.
    // Dumping into t passes too, as no listed file has a frame's name.
    const Case cases[] = {
        {"t/track", "", "", "",
         "--trace would write over " + here +
             "/t/track, a file the game reads to play the track; give the output another name"},
        {"", "t/../t/walls.pcx", "", "",
         "--record would write over " + here +
             "/t/walls.pcx, a file the game reads to play the track; give the output another name"},
        {"", "", "link.pcx", "",
         "--map would write over " + here +
             "/t/walls.pcx, a file the game reads to play the track; give the output another name"},
        {"", "t/hoverpad.pcx", "", "",
         "--record would write over " + here +
             "/t/hoverpad.pcx, a file the game reads to play the track; give the output another name"},
        {"t/walls.pcx", "", "plan.png", "", ""},   // --map reads the trace
        {"trace.txt", "demo.keys", "", "t", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Options o;
        o.trace = c.trace;
        o.record = c.record;
        o.map = c.map;
        o.dump = c.dump;
        std::string error;
        // Every row has to pass the first step, so that a refusal below can only come from the
        // second.
        ASSERT_TRUE(settle_run_paths(o, error)) << error;
        EXPECT_EQ(outputs_clear_of_track(o, files, error), c.said.empty());
        EXPECT_EQ(error, c.said);
    }
    // A picture named like a frame, in the folder --dump writes (and is told
    // it may replace another run's frames in).
    dir.write("t/frame-000001.png", "");
    Options o;
    o.dump = "t";
    // Without this settle_run_paths would refuse t for the frame already in it, and the check
    // against the track's files would not be reached.
    o.dump_replace = true;
    std::string error;
    ASSERT_TRUE(settle_run_paths(o, error));
    EXPECT_FALSE(outputs_clear_of_track(o, {"t/frame-000001.png"}, error));
    EXPECT_EQ(error, "--dump would write over " + here +
                         "/t/frame-000001.png, a file the game reads to play the track; give the output another name");
}

}   // namespace
