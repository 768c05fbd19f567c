// The paths a run is given: outputs count from where the user started, and
// no file is both read and written, or written twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/run/run_paths.h"
#include "support/scratch_dir.h"

namespace {

TEST(RunPaths, OutputsCountFromWhereTheUserStarted) {
    ScratchDir dir;
    const std::string here = std::filesystem::current_path().string();
    Options o;
    o.dump = "frames";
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

TEST(RunPaths, AFileReadAndWrittenOrWrittenTwiceIsRefused) {
    ScratchDir dir;
    dir.write("keys.txt", "1 +esc\n");
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("keys.txt", "link.txt");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("frames");
    dir.write("frames/frame-000003.png", "");
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char *keys, *trace, *record, *dump;
        std::string said;   // "" when the run may go on
    };
    const Case cases[] = {
        {"keys.txt", "keys.txt", "", "", "--keys and --trace name the same file, " + here + "/keys.txt; give each its own"},
        {"keys.txt", "", "sub/../keys.txt", "", "--keys and --record name the same file, " + here + "/sub/../keys.txt; give each its own"},
        {"link.txt", "keys.txt", "", "", "--keys and --trace name the same file, " + here + "/keys.txt; give each its own"},
        {"", "out.txt", "./out.txt", "", "--trace and --record name the same file, " + here + "/./out.txt; give each its own"},
        {"frames/frame-000003.png", "", "", "frames", "--keys names frames/frame-000003.png, a frame --dump would write; give each its own"},
        {"keys.txt", "trace.txt", "demo.keys", "frames", ""},
        {"pipe", "pipe", "", "", ""},   // a stream: nothing written over
        {"frames/frame-000003.png", "", "", "other", ""},
        {"", "new/frame-000001.png", "", "new", "--trace names " + here + "/new/frame-000001.png, a frame --dump would write; give each its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Options o;
        o.keys = c.keys;
        o.trace = c.trace;
        o.record = c.record;
        o.dump = c.dump;
        std::string error;
        EXPECT_EQ(settle_run_paths(o, error), c.said.empty());
        EXPECT_EQ(error, c.said);
    }
    // The sound track is an output like the others.
    Options o;
    o.keys = "keys.txt";
    o.sound_out = "link.txt";
    std::string error;
    EXPECT_FALSE(settle_run_paths(o, error));
    EXPECT_EQ(error, "--keys and --sound-out name the same file, " + here + "/link.txt; give each its own");
}

}  // namespace
