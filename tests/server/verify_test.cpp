// The parts of a verification that need no game: the ghost cut from a
// trace, a static file's path, a child process held to its limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/child_process.h"
#include "server/routes.h"
#include "server/verify.h"
#include "support/scratch_dir.h"

namespace {

TEST(LapGhost, IsTheLapsTraceLinesRenumbered) {
    std::string trace;
    for (int f = 1; f <= 10; ++f) trace += std::to_string(f) + " " + std::to_string(f) + " 2 0.5 90 0\n";
    std::string ghost = lap_ghost(trace, 4, 3, "ring");
    EXPECT_EQ(ghost,
              "# hoverpad ghost: a lap of 3 frames (0:00.16)\n# track ring\n"
              "1 5 2 0.5 90 0\n2 6 2 0.5 90 0\n3 7 2 0.5 90 0\n");
    EXPECT_EQ(lap_ghost(trace, 8, 3, "ring"), "");   // the trace ends first
    // A gap in the frame numbers, here 1 then 3, gives no ghost, just as a trace that is too short
    // does.
    EXPECT_EQ(lap_ghost("1 0 0 0 0 0\n3 0 0 0 0 0\n", 0, 3, "ring"), "");
    EXPECT_EQ(lap_ghost("bad\n", 0, 1, "ring"), "");
}

TEST(SiteFile, OnlyFromInsideTheSite) {
    ScratchDir dir;
    namespace fs = std::filesystem;
    fs::create_directories("site/sub");
    std::ofstream("site/index.html") << "page";
    std::ofstream("site/sub/a.js") << "a";
    std::ofstream("site/sub/index.html") << "sub";
    std::ofstream("outside") << "no";
    // One link leads out of the site and one stays within it: the first must be refused, and the
    // second must give the path of the file it points to, not its own.
    fs::create_symlink(fs::absolute("outside"), "site/out");
    fs::create_symlink(fs::absolute("site/sub/a.js"), "site/in");
    // The expected paths are built on the resolved root, since the scratch directory may itself
    // lie behind a link.
    std::string root = fs::canonical("site").string();
    struct Case {
        const char* path;
        const char* file;   // under the site, "" for none
    };
    // A path with a dot segment is refused even when it would end inside the site, as
    // /sub/../index.html does.
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/sub/a.js", "sub/a.js"},
        {"/sub/", "sub/index.html"},
        {"/in", "sub/a.js"},
        {"/out", ""},
        {"/../outside", ""},
        {"/sub/../index.html", ""},
        {"/./index.html", ""},
        {"//index.html", ""},
        {"/.hidden", ""},
        {"/missing", ""},
        {"index.html", ""},
        {"/sub\\a.js", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(site_file(root, c.path), *c.file ? root + "/" + c.file : "") << c.path;
    EXPECT_EQ(site_file("", "/index.html"), "");
}

TEST(ChildProcess, IsHeldToItsLimits) {
    ScratchDir dir;
    ChildLimits limits;
    limits.timeout_ms = 300;
    limits.output_limit = 100;
    ChildResult r = run_child({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, ".", {}, limits);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    auto start = std::chrono::steady_clock::now();
    r = run_child({"/bin/sleep", "10"}, ".", {}, limits);
    EXPECT_TRUE(r.timed_out);
    // Five seconds is half the sleep, so only a killed child passes, with room left for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // A child that closes its outputs and stays is killed at the deadline too.
    r = run_child({"/bin/sh", "-c", "exec >/dev/null 2>&1; /bin/sleep 10"}, ".", {}, limits);
    EXPECT_TRUE(r.timed_out);
    // The child writes 100,000 bytes, and only the first 100, the output limit, are kept.
    r = run_child({"/bin/sh", "-c", "/usr/bin/yes | /usr/bin/head -c 100000"}, ".", {}, limits);
    EXPECT_EQ(r.out.size(), 100u);
    // This limit stays set for the runs below as well.
    limits.file_size = 1000;
    r = run_child({"/bin/sh", "-c", "/usr/bin/head -c 5000 /dev/zero > big"}, ".", {}, limits);
    EXPECT_NE(r.exit_status, 0);
    EXPECT_LE(std::filesystem::file_size("big"), 1000u);
    r = run_child({"/nonexistent"}, ".", {}, limits);
    EXPECT_EQ(r.exit_status, 127);
    // The child's environment is exactly the list given, with nothing inherited from the test's
    // own.
    r = run_child({"/usr/bin/env"}, ".", {"ONLY=this"}, limits);
    EXPECT_EQ(r.out, "ONLY=this\n");
}

}   // namespace
