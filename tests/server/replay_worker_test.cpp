// The replay workers: a lap verified through a worker is the lap the game
// verifies in a child process (the same status, frames, ghost and reason,
// the demos the worker hands back included); a worker that dies or runs
// out of time is started again; and what the sandbox leaves a worker.
#include "server/replay_worker.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "maths/trig.h"
#include "server/replay_sandbox.h"
#include "server/verify.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path source = HOVERPAD_SOURCE_DIR;

VerifyOptions options() {
    VerifyOptions o;
    o.game = std::string(HOVERPAD_BINARY_DIR) + "/hoverpad";
    o.work_dir = fs::temp_directory_path().string();
    o.limits.address_space = 0;   // a sanitizer's build reserves terabytes
    o.max_frames = 5000;
    o.worker.program = std::string(HOVERPAD_BINARY_DIR) + "/hoverpad-server";
    o.worker.address_space = 0;
    return o;
}

// The bench's ring: two circles of 48 walls, a lap a circle at full lock (the
// corners correctly rounded here, not by the C library: they need only be a ring).
fs::path make_ring(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(source / "data/walls1.pcx", dir / "walls1.pcx", fs::copy_options::overwrite_existing);
    std::ofstream track(dir / "track");
    const double cx = 180 / 3.14159265358979 / 6, pi = 3.14159265358979;
    track << "1\nwalls1.pcx 0 0 63 63\n96\n";
    char line[160];
    for (double radius : {4.0, 15.0})
        for (int i = 0; i < 48; ++i) {
            double a = 2 * pi * i / 48, b = 2 * pi * (i + 1) / 48;
            std::snprintf(line, sizeof line, "%.4f %.4f %.4f %.4f 1\n", cx + radius * cr_cos(a), 1 + radius * cr_sin(a),
                          cx + radius * cr_cos(b), 1 + radius * cr_sin(b));
            track << line;
        }
    return dir;
}

TEST(ReplayWorker, VerifiesAsTheGameDoes) {
    ScratchDir scratch;
    VerifyOptions o = options();
    ReplayWorker worker(o.worker);
    ASSERT_TRUE(worker.start());
    const ServedTrack ring{"ring", make_ring(fs::current_path() / "ring").string(), "", {}};
    const ServedTrack default_track{"default", (source / "data").string(), "", {}};
    struct Case {
        const char* what;
        const ServedTrack* track;
        std::string demo;
        int lap;
        bool replayed = true;   // by the worker, else handed to the game
    };
    const std::string long_line = "1 +up" + std::string(5000, ' ') + "+right\n";
    const Case cases[] = {
        {"lap 1 of circles", &ring, "1 +up +right\n", 1},
        {"lap 3, from a late start", &ring, "20 +up +right\n", 3},
        {"lap 2, the last before Esc", &ring, "1 +up +right\n130 +esc\n", 2},
        {"a lap the demo does not reach", &ring, "1 +up +right\n100 +esc\n", 2},
        {"no lap in --frames", &ring, "1 +up\n", 1},
        {"the default track's drive", &default_track, std::string("1 +up\n60 +right\n75 -right\n360 +esc\n"), 1},
        // Handed back to the game, whose message it is.
        {"a frame that goes back", &ring, "5 +up\n3 +right\n", 1, false},
        {"not a key", &ring, "1 +jump\n", 1, false},
        {"a line longer than the reader takes", &ring, long_line, 1, false},
        {"a byte order mark and CR LF", &ring, "\xEF\xBB\xBF# demo\r\n1 +up +right\r\n", 1},
    };
    for (const Case& c : cases) {
        Verdict game = verify_lap(o, *c.track, c.demo, c.lap, nullptr);
        Verdict fast = verify_lap(o, *c.track, c.demo, c.lap, &worker);
        EXPECT_EQ(fast.status, game.status) << c.what << ": " << game.reason;
        EXPECT_EQ(fast.reason, game.reason) << c.what;
        EXPECT_EQ(fast.frames, game.frames) << c.what;
        EXPECT_TRUE(fast.ghost == game.ghost) << c.what;
        ReplayAnswer a = worker.replay({c.track->dir, c.track->name, c.demo, c.lap, o.max_frames});
        EXPECT_EQ(a.kind, c.replayed ? ReplayAnswer::replayed : ReplayAnswer::for_the_game) << c.what;
    }
    // A track that does not load in the worker goes to the game too.
    ReplayAnswer a = worker.replay({(fs::current_path() / "nothing").string(), "x", "1 +up\n", 1, 5000});
    EXPECT_EQ(a.kind, ReplayAnswer::for_the_game) << a.why;
}

TEST(ReplayWorker, StartsAgainAfterItDiesOrRunsOutOfTime) {
    ScratchDir scratch;
    VerifyOptions o = options();
    const ServedTrack ring{"ring", make_ring(fs::current_path() / "ring").string(), "", {}};
    ReplayWorker worker(o.worker);
    ASSERT_TRUE(worker.start());
    pid_t first = worker.pid();
    kill(first, SIGKILL);
    ReplayAnswer a = worker.replay({ring.dir, ring.name, "1 +up +right\n", 1, 5000});
    EXPECT_EQ(a.kind, ReplayAnswer::failed);   // the lap goes to the game
    a = worker.replay({ring.dir, ring.name, "1 +up +right\n", 1, 5000});
    EXPECT_EQ(a.kind, ReplayAnswer::replayed) << a.why;
    EXPECT_NE(worker.pid(), first);
    EXPECT_EQ(a.laps.size(), 1u);

    // A hundred million frames that never make a lap (far more than a second), in a second; a lap after it
    // fits that second even in a sanitizer's build on a busy machine.
    o.worker.timeout_ms = 1000;
    ReplayWorker hurried(o.worker);
    auto start = std::chrono::steady_clock::now();
    a = hurried.replay({ring.dir, ring.name, "1 +up\n", 1, 100000000});
    EXPECT_EQ(a.kind, ReplayAnswer::too_long);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    a = hurried.replay({ring.dir, ring.name, "1 +up +right\n", 1, 5000});
    EXPECT_EQ(a.kind, ReplayAnswer::replayed) << a.why;
}

// In a child of the test: the sandbox closed, then each thing a worker
// must not do tried, and what it may do.
TEST(ReplaySandbox, LeavesReadingAndWhatItHolds) {
    ScratchDir scratch;
    std::ofstream("kept") << "kept";
    fs::create_directory("folder");
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    std::string why;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipe_fds[0]);
        if (!close_replay_sandbox(why)) _exit(100);
        struct Try {
            const char* what;
            bool done;
        };
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        char buffer[8] = {};
        int readable = open("kept", O_RDONLY);
        bool thread_ran = false;
        std::thread([&] { thread_ran = true; }).join();
        const char* const no_args[] = {"/bin/true", nullptr};
        pid_t forked = fork();
        if (forked == 0) _exit(0);
        const Try refused[] = {
            {"open for writing", open("kept", O_WRONLY) >= 0},
            {"create", open("new", O_RDONLY | O_CREAT, 0644) >= 0},
            {"truncate by open", open("kept", O_RDONLY | O_TRUNC) >= 0},
            {"append", open("kept", O_RDWR | O_APPEND) >= 0},
            {"unlink", unlink("kept") == 0},
            {"rename", rename("kept", "moved") == 0},
            {"mkdir", mkdir("made", 0755) == 0},
            {"rmdir", rmdir("folder") == 0},
            {"symlink", symlink("kept", "link") == 0},
            {"chmod", chmod("kept", 0777) == 0},
            {"truncate", truncate("kept", 0) == 0},
            {"socket", s >= 0},
            {"fork", forked > 0},
            {"exec", execv("/bin/true", const_cast<char* const*>(no_args)) == 0},
            {"a signal to another process", kill(getppid(), 0) == 0},
        };
        for (const Try& t : refused)
            if (t.done) {
                dprintf(pipe_fds[1], "did %s\n", t.what);
                _exit(1);
            }
        if (readable < 0 || read(readable, buffer, 4) != 4 || std::string(buffer) != "kept") _exit(2);
        if (!thread_ran) _exit(3);
        if (write(pipe_fds[1], "ok\n", 3) != 3) _exit(4);   // what it holds
        if (kill(getpid(), 0) != 0) _exit(5);
        _exit(0);
    }
    close(pipe_fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    char said[200] = {};
    ssize_t n = read(pipe_fds[0], said, sizeof said - 1);
    (void)n;
    close(pipe_fds[0]);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "no system call filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_STREQ(said, "ok\n");
    EXPECT_TRUE(fs::exists("kept") && !fs::exists("new") && !fs::exists("made") && fs::exists("folder"));
    EXPECT_EQ(fs::file_size("kept"), 4u);
}

}   // namespace
