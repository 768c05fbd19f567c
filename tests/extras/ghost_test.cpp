#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "assets/track.h"
#include "extras/best_laps.h"
#include "extras/ghost_file.h"
#include "extras/race.h"
#include "maths/trig.h"
#include "support/scratch_dir.h"

namespace {

TEST(GhostFile, ABadFileNamesTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "g: no frames; a ghost file holds a lap, a line 'FRAME X Y SPEED HEADING TURN_RATE' a frame"},
        {"# a comment\n\n",
         "g: no frames; a ghost file holds a lap, a line 'FRAME X Y SPEED HEADING TURN_RATE' a frame"},
        {"1 0 1 0 0 0\n3 0 1 0 0 0\n", "g:2: frame 3 where frame 2 of the lap was due"},
        {"# lap\n2 0 1 0 0 0\n", "g:2: frame 2 where frame 1 of the lap was due"},
        {"1 0 1 0 0 0\n\n1 0 1 0 0 0\n", "g:3: frame 1 where frame 2 of the lap was due"},
        {"1 0 1 0 0\n", "g:1: not a trace line 'FRAME X Y SPEED HEADING TURN_RATE' (as --trace writes them)"},
        {"1 0 1 0 0 0\n2 0 1 0 0 x\n",
         "g:2: not a trace line 'FRAME X Y SPEED HEADING TURN_RATE' (as --trace writes them)"},
        {"1 0 1 0 0 nan\n", "g:1: not a trace line 'FRAME X Y SPEED HEADING TURN_RATE' (as --trace writes them)"},
    };
    for (const Case& c : cases) {
        std::vector<TracePoint> lap;
        std::string error;
        EXPECT_FALSE(parse_ghost(c.text, "g", lap, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(lap.empty());
    }
}

TEST(GhostFile, WrittenAndReadBackBitForBit) {
    ScratchDir dir;
    std::vector<TracePoint> lap;
    for (unsigned long long f = 1; f <= 5; ++f)
        lap.push_back({0.1 * f, 1.0 / 3.0 + f, 1.0, 359.99999999999994, -6.0 / f, f, 0});
    std::string error;
    ASSERT_TRUE(write_ghost("deep/er/lap.ghost", ghost_text({"a lap of 5 frames"}, lap), error)) << error;
    std::vector<TracePoint> read;
    ASSERT_TRUE(read_ghost("deep/er/lap.ghost", read, error)) << error;
    ASSERT_EQ(read.size(), lap.size());
    for (std::size_t i = 0; i < lap.size(); ++i) {
        EXPECT_EQ(std::memcmp(&read[i], &lap[i], offsetof(TracePoint, line)), 0) << i;
        EXPECT_EQ(read[i].line, static_cast<long>(i) + 2);   // after the comment
    }
    EXPECT_FALSE(read_ghost("missing.ghost", read, error));
    EXPECT_EQ(error, "missing.ghost: cannot be opened as a ghost file");
    EXPECT_FALSE(read_ghost(".", read, error));
}

// The race hook on a game with no walls (a gate 50 units either side), the
// player set to each position in turn as the game would leave it after a frame.
class RaceHookTest : public testing::Test {
protected:
    void SetUp() override {
        saved_walls_ = num_walls;
        saved_textures_ = num_textures;
        num_walls = num_textures = 0;
        std::memset(&game_, 0, sizeof game_);
        setenv("XDG_DATA_HOME", (dir_.path() / "data").c_str(), 1);
    }
    void TearDown() override {
        num_walls = saved_walls_;
        num_textures = saved_textures_;
        unsetenv("XDG_DATA_HOME");
    }
    // Frame f of laps of n frames round a circle of radius 60 through the start.
    static Player circle(unsigned long long f, unsigned long long n) {
        double a = 2.0 * 3.14159265358979323846 * (static_cast<double>(f) + 0.5) / static_cast<double>(n);
        return Player{60.0 - 60.0 * cr_cos(a), 1.0 + 60.0 * cr_sin(a), 1.0, 0.0, 0.0};
    }
    void drive(RaceHook& hook, Player p) {
        game_.player = p;
        hook.frame_shown();
    }
    std::string best_path() { return best_lap_path(track_digest(&game_)); }

    ScratchDir dir_;
    Game game_;
    std::int16_t saved_walls_ = 0, saved_textures_ = 0;
};

TEST_F(RaceHookTest, TheGhostFollowsTheSavedPositionsInStepWithTheLap) {
    RaceOptions options;
    options.ghost = true;
    for (unsigned long long f = 1; f <= 40; ++f) {
        Player p = circle(f + 5, 40);   // five frames ahead of the player
        options.ghost_lap.push_back({p.x, p.y, p.speed, 3.0 * f, 0.1 * f, f, 0});
    }
    RaceHook hook(&game_, options);
    for (unsigned long long f = 1; f <= 100; ++f) {
        drive(hook, circle(f, 40));
        unsigned long long k = (f - 1) % 40 + 1;   // the lap's frame: laps end at 40 and 80
        Player ghost;
        ASSERT_TRUE(hook.ghost_at(1.0, &ghost)) << f;
        EXPECT_EQ(ghost.x, options.ghost_lap[k - 1].x) << f;
        EXPECT_EQ(ghost.y, options.ghost_lap[k - 1].y) << f;
        EXPECT_EQ(ghost.turn_rate, options.ghost_lap[k - 1].turn_rate) << f;
        if (k >= 2) {   // halfway from the frame before
            ASSERT_TRUE(hook.ghost_at(0.5, &ghost));
            EXPECT_DOUBLE_EQ(ghost.x, (options.ghost_lap[k - 2].x + options.ghost_lap[k - 1].x) / 2) << f;
        }
    }
    EXPECT_EQ(hook.laps(), (std::vector<unsigned long long>{40, 40}));
}

TEST_F(RaceHookTest, AGhostThatHasFinishedItsLapIsGone) {
    RaceOptions options;
    options.ghost = true;
    options.ghost_lap = {{5.0, 5.0, 1.0, 0.0, 0.0, 1, 0}, {5.0, 6.0, 1.0, 0.0, 0.0, 2, 0}};
    RaceHook hook(&game_, options);
    Player ghost;
    for (unsigned long long f = 1; f <= 3; ++f) {
        drive(hook, circle(f, 40));
        EXPECT_EQ(hook.ghost_at(1.0, &ghost), f <= 2) << f;
    }
}

TEST_F(RaceHookTest, EachBetterLapIsKeptWithItsPositionsAndRacedNext) {
    RaceOptions options;
    options.ghost = true;
    options.keep_best = true;
    RaceHook hook(&game_, options);
    std::vector<Player> fast;
    unsigned long long f = 0;
    for (unsigned long long n : {50, 40, 45}) {   // three laps: the second is the best
        for (unsigned long long i = 1; i <= n; ++i) {
            drive(hook, circle(i, n));
            if (n == 40) fast.push_back(circle(i, n));
            ++f;
        }
    }
    EXPECT_EQ(hook.laps(), (std::vector<unsigned long long>{50, 40, 45}));
    std::vector<TracePoint> kept;
    std::string error;
    ASSERT_TRUE(read_ghost(best_path(), kept, error)) << error;
    ASSERT_EQ(kept.size(), 40u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].x, fast[i].x) << i;
        EXPECT_EQ(kept[i].y, fast[i].y) << i;
    }
    EXPECT_EQ(best_path().rfind((dir_.path() / "data/hoverpad/best-").string(), 0), 0u) << best_path();
    // The next lap races the best one.
    drive(hook, circle(1, 45));
    Player ghost;
    ASSERT_TRUE(hook.ghost_at(1.0, &ghost));
    EXPECT_EQ(ghost.x, fast[0].x);

    // A new run of the same track races the kept lap and keeps only a better one.
    RaceHook again(&game_, options);
    drive(again, circle(1, 45));
    ASSERT_TRUE(again.ghost_at(1.0, &ghost));
    EXPECT_EQ(ghost.x, fast[0].x);
    for (unsigned long long i = 2; i <= 45; ++i) drive(again, circle(i, 45));
    ASSERT_TRUE(read_ghost(best_path(), kept, error)) << error;
    EXPECT_EQ(kept.size(), 40u);
}

// Two runs side by side: the one started first reads no best, the other
// keeps a lap of 40 frames meanwhile, and the first one's lap of 50 leaves it
// there and races it next.
TEST_F(RaceHookTest, AWorseLapNeverReplacesABetterOneKeptSinceTheRunStarted) {
    RaceOptions options;
    options.ghost = true;
    options.keep_best = true;
    RaceHook first(&game_, options), second(&game_, options);
    drive(first, circle(1, 50));
    for (unsigned long long i = 1; i <= 40; ++i) drive(second, circle(i, 40));
    ASSERT_EQ(second.laps(), (std::vector<unsigned long long>{40}));
    for (unsigned long long i = 2; i <= 50; ++i) drive(first, circle(i, 50));
    ASSERT_EQ(first.laps(), (std::vector<unsigned long long>{50}));
    std::vector<TracePoint> kept;
    std::string error;
    ASSERT_TRUE(read_ghost(best_path(), kept, error)) << error;
    EXPECT_EQ(kept.size(), 40u);
    EXPECT_TRUE(first.bests_kept());
    drive(first, circle(1, 45));
    Player ghost;
    ASSERT_TRUE(first.ghost_at(1.0, &ghost));
    EXPECT_EQ(ghost.x, circle(1, 40).x);
}

// The kept lap is read and replaced under the lock: while another run holds
// it, nothing is decided; once it is let go, the lap that run kept meanwhile
// is the one compared with.
TEST_F(RaceHookTest, KeepingALapWaitsForTheRunHoldingTheLock) {
    std::string path = (dir_.path() / "data/hoverpad/best-0123456789abcdef.ghost").string();
    auto lap_of = [](unsigned long long n) {
        std::vector<TracePoint> lap;
        for (unsigned long long f = 1; f <= n; ++f) lap.push_back({0.0, 1.0 + f, 1.0, 0.0, 0.0, f, 0});
        return ghost_text({"a lap"}, lap);
    };
    std::string error;
    ASSERT_TRUE(write_ghost(path, lap_of(50), error)) << error;
    int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::vector<TracePoint> kept;
    bool written = false;
    std::thread other([&] {
        std::string thread_error;
        written = keep_best_lap(path, 45, lap_of(45), kept, thread_error);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done) << "the lap was kept while another run held the lock";
    ASSERT_TRUE(write_ghost(path, lap_of(40), error)) << error;   // that run's better lap
    flock(lock, LOCK_UN);
    close(lock);
    other.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(kept.size(), 40u);
    std::vector<TracePoint> now;
    ASSERT_TRUE(read_ghost(path, now, error)) << error;
    EXPECT_EQ(now.size(), 40u);
    // A lap as good as the kept one leaves it; a better one replaces it.
    EXPECT_TRUE(keep_best_lap(path, 40, lap_of(40), kept, error));
    EXPECT_EQ(kept.size(), 40u);
    EXPECT_TRUE(keep_best_lap(path, 39, lap_of(39), kept, error)) << error;
    EXPECT_TRUE(kept.empty());
    ASSERT_TRUE(read_ghost(path, now, error)) << error;
    EXPECT_EQ(now.size(), 39u);
}

// A run not given the player's records (headless without --keep-best)
// neither races the kept lap nor writes one.
TEST_F(RaceHookTest, WithoutKeepBestTheKeptLapIsNeitherReadNorWritten) {
    RaceOptions options;
    options.ghost = true;
    options.keep_best = true;
    RaceHook keeping(&game_, options);
    for (unsigned long long i = 1; i <= 50; ++i) drive(keeping, circle(i, 50));
    std::string error;
    std::vector<TracePoint> kept;
    ASSERT_TRUE(read_ghost(best_path(), kept, error)) << error;
    options.keep_best = false;
    RaceHook scripted(&game_, options);
    Player ghost;
    drive(scripted, circle(1, 40));
    EXPECT_FALSE(scripted.ghost_at(1.0, &ghost)) << "the kept lap was raced";
    for (unsigned long long i = 2; i <= 40; ++i) drive(scripted, circle(i, 40));
    ASSERT_TRUE(read_ghost(best_path(), kept, error)) << error;
    EXPECT_EQ(kept.size(), 50u);
    drive(scripted, circle(1, 40));   // its own lap is raced
    ASSERT_TRUE(scripted.ghost_at(1.0, &ghost));
    EXPECT_EQ(ghost.x, circle(1, 40).x);
}

TEST_F(RaceHookTest, TheBestLapsAreKeptWhereTheEnvironmentSays) {
    std::string digest = track_digest(&game_);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(best_lap_path(digest), (dir_.path() / "data/hoverpad/best-").string() + digest + ".ghost");
    setenv("XDG_DATA_HOME", "relative", 1);   // not absolute: as if unset
    const char* home = std::getenv("HOME");
    std::string saved_home = home ? home : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(best_lap_path(digest), "/home/someone/.local/share/hoverpad/best-" + digest + ".ghost");
    unsetenv("HOME");
    EXPECT_EQ(best_lap_path(digest), "");
    if (home) setenv("HOME", saved_home.c_str(), 1);
    // Another track, another digest.
    std::FILE* f = std::fopen("track", "w");
    std::fputs("0\n0\n", f);
    std::fclose(f);
    EXPECT_NE(track_digest(&game_), digest);
}

// The digest names a file that may be carried between machines: its bytes
// are the same on every CPU, sizes low byte first (the value below is
// FNV-1a worked out apart from the game's code), so a big-endian machine
// finds the best lap kept on a little-endian one.
TEST_F(RaceHookTest, TheTrackDigestIsTheSameOnEveryCpu) {
    dir_.write("track", "0\n0\n");
    std::uint8_t pixels[300];
    for (int i = 0; i < 300; ++i) pixels[i] = static_cast<std::uint8_t>(i % 251);
    Texture texture{300, 1, pixels};
    game_.textures = &texture;
    num_textures = 1;
    EXPECT_EQ(track_digest(&game_), "c0529f490f5334d6");
}

}   // namespace

// --laps 1: the frame that ends the lap is the run's last but one, and the
// HUD shows that lap finished, not a lap 2 just begun.
TEST_F(RaceHookTest, TheHudAfterTheLastLapShowsThatLapFinished) {
    RaceOptions options;
    options.laps = 1;
    options.hud = true;
    RaceHook hook(&game_, options);
    std::vector<std::uint8_t> screen_pixels(320 * 200, 7);
    Screen screen{screen_pixels.data(), nullptr, 0x13};
    Picture below{screen_pixels.data(), 320, 200, nullptr};
    for (unsigned long long f = 1; hook.laps().empty(); ++f) {
        ASSERT_LE(f, 100u);
        drive(hook, circle(f, 40));
    }
    ASSERT_EQ(hook.laps(), (std::vector<unsigned long long>{40}));
    drive(hook, circle(41, 40));   // the last frame, which the Esc ends
    Picture shown = hook.compose(screen, below, 1.0, 1.6);
    std::vector<std::uint8_t> expected(screen_pixels);
    HudState state;
    state.speed = game_.player.speed, state.lap = 1, state.laps = 1, state.lap_frames = 40;
    state.last = state.best = 40;   // the first lap: no gap, no best beaten
    draw_hud(expected.data(), 320, 200, hud_text(state), options.hud_top);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown.pixels));
}

namespace {

TEST(GhostFile, ATrackLineNamesTheTrackTheLapWasDrivenOn) {
    const std::string frames = "1 0 1 0 0 0\n";
    struct Case {
        std::string text, track;
    };
    const Case cases[] = {
        {"# hoverpad ghost: a lap\n# track 0123456789abcdef\n" + frames, "0123456789abcdef"},
        {"# track 0123456789abcdef\r\n" + frames, "0123456789abcdef"},   // CR LF as an editor may leave
        {frames, ""},   // an older file: no track, as good
        {"# track 0123456789ABCDEF\n" + frames, ""},   // not as the digest is written
        {"# track 0123456789abcde\n" + frames, ""},
        {"# track 0123456789abcdef0\n" + frames, ""},
        {"# a track 0123456789abcdef\n" + frames, ""},
        {"# track 0123456789abcdef\n# track fedcba9876543210\n" + frames, "0123456789abcdef"},
    };
    for (const Case& c : cases) {
        std::vector<TracePoint> lap;
        std::string error, track = "left over";
        ASSERT_TRUE(parse_ghost(c.text, "g", lap, error, &track)) << c.text << error;
        EXPECT_EQ(track, c.track) << c.text;
        EXPECT_EQ(lap.size(), 1u);
    }
    // What the race layer writes, read back.
    std::vector<TracePoint> lap{{0.0, 1.0, 1.0, 0.0, 0.0, 1, 0}}, read;
    std::string error, track;
    ASSERT_TRUE(parse_ghost(ghost_text({"a lap", "track 00000000000000ff"}, lap), "g", read, error, &track));
    EXPECT_EQ(track, "00000000000000ff");
}

// The blend over the game's colour cube, against the cube worked out apart:
// each component to its nearest level (a cube's nearest entry is nearest
// in each component), the lower level where two are as near.
TEST(GhostBlend, EveryPairIsTheCubeEntryNearestTheMix) {
    const int level[6] = {0, 12, 25, 37, 50, 62};
    std::uint8_t dac[256][3] = {};
    for (int i = 0; i < 31; ++i) dac[i][0] = dac[i][1] = dac[i][2] = static_cast<std::uint8_t>(i * 2);
    for (int i = 0; i < 216; ++i)
        for (int c = 0; c < 3; ++c)
            dac[31 + i][c] = static_cast<std::uint8_t>(level[i / (c == 0 ? 36 : c == 1 ? 6 : 1) % 6]);
    GhostBlend blend;
    blend.prepare(dac);
    auto nearest_level = [&](int quarters) {
        int best = 0;
        for (int l = 1; l < 6; ++l)
            if (std::abs(4 * level[l] - quarters) < std::abs(4 * level[best] - quarters)) best = l;
        return best;
    };
    for (int below = 0; below < 256; ++below)
        for (int sprite = 0; sprite < 256; ++sprite) {
            int want = 31;
            for (int c = 0; c < 3; ++c)
                want += nearest_level(2 * dac[below][c] + dac[sprite][c] + ghost_tint[c]) * (c == 0   ? 36
                                                                                             : c == 1 ? 6
                                                                                                      : 1);
            ASSERT_EQ(blend.at(static_cast<std::uint8_t>(below), static_cast<std::uint8_t>(sprite)), want)
                << below << " " << sprite;
        }
    // Over black, a black sprite shows as a dark cyan grey, not black: the ghost is seen.
    EXPECT_EQ(blend.at(31, 31), 31 + 36 + 6 + 1);
    // A new DAC, a new table.
    for (int c = 0; c < 3; ++c) dac[31][c] = 62, dac[31 + 215][c] = 0;
    blend.prepare(dac);
    GhostBlend fresh;
    fresh.prepare(dac);
    EXPECT_NE(blend.at(31, 31), 31 + 36 + 6 + 1);
    EXPECT_EQ(blend.at(31, 31), fresh.at(31, 31));
}

}   // namespace

// What the display says as laps are driven: the best kept before the run
// from its start, the gap to the ghost's lap at the gate for a few seconds,
// a new best flashing.
TEST_F(RaceHookTest, TheDisplayShowsTheKeptBestTheGapAndANewBest) {
    std::vector<TracePoint> kept;
    for (unsigned long long f = 1; f <= 45; ++f) {
        Player p = circle(f, 45);
        kept.push_back({p.x, p.y, p.speed, 0.0, 0.0, f, 0});
    }
    std::string error;
    ASSERT_TRUE(write_ghost(best_path(), ghost_text({"a lap"}, kept), error)) << error;
    RaceOptions options;
    options.ghost = true;
    options.hud = true;
    options.keep_best = true;
    options.laps = 5;
    RaceHook hook(&game_, options);
    drive(hook, circle(1, 50));
    EXPECT_EQ(hook.hud_state().best, 45u);
    EXPECT_EQ(hud_text(hook.hud_state()).lap, "LAP 1/5 0:00.05");
    EXPECT_FALSE(hook.hud_state().gap_shown);
    for (unsigned long long i = 2; i <= 50; ++i) drive(hook, circle(i, 50));
    HudState s = hook.hud_state();   // the frame the lap ended
    EXPECT_TRUE(s.gap_shown);
    EXPECT_EQ(s.gap, 5);
    EXPECT_FALSE(s.new_best);
    EXPECT_EQ(s.best, 45u);
    // The faster lap: ahead of the ghost by 5, a new best, flashing on and off.
    std::vector<bool> lit;
    for (unsigned long long i = 1; i <= 40; ++i) drive(hook, circle(i, 40));
    for (unsigned long long i = 1; i <= hud_note_frames + 2; ++i) {
        s = hook.hud_state();
        if (i == 1) {
            EXPECT_EQ(s.gap, -5);
        }
        EXPECT_EQ(s.gap_shown, i <= hud_note_frames) << i;
        lit.push_back(s.new_best);
        drive(hook, circle(i, 200));   // slowly: no lap ends meanwhile
    }
    EXPECT_EQ(s.best, 40u);
    EXPECT_TRUE(lit[0] && lit[1] && lit[2] && !lit[3] && !lit[5] && lit[6]);
    EXPECT_FALSE(lit[hud_note_frames]);
}

// --ghost with no lap to race says so in the display for its first seconds.
TEST_F(RaceHookTest, NoLapToRaceIsSaid) {
    RaceOptions options;
    options.ghost = true;
    options.hud = true;
    RaceHook hook(&game_, options);
    drive(hook, circle(1, 40));
    EXPECT_TRUE(hook.hud_state().no_ghost);
    for (unsigned long long i = 2; i <= hud_note_frames + 1; ++i) drive(hook, circle(i, 400));
    EXPECT_FALSE(hook.hud_state().no_ghost);
}

// The menu's best of a track: the fastest kept lap that names its track
// file as it is now; a lap of another track, or of the file before an
// edit, is not its best.
TEST_F(RaceHookTest, TheMenuFindsATracksBestByItsTrackFile) {
    std::filesystem::create_directory(dir_.path() / "ring");
    dir_.write("ring/track", "0\n0\n");
    const std::string ring = (dir_.path() / "ring").string(), file = track_file_digest(ring + "/track");
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(kept_best_of(ring), "");   // nothing kept yet
    std::vector<TracePoint> lap{{0.0, 1.0, 1.0, 0.0, 0.0, 1, 0}};
    std::string error;
    auto keep = [&](const char* digest, unsigned long long frames, const std::string& track_file) {
        ASSERT_TRUE(write_ghost(best_lap_path(digest),
                                ghost_text({"hoverpad ghost: a lap of " + std::to_string(frames) + " frames",
                                            "track " + std::string(digest), "track file " + track_file},
                                           lap),
                                error))
            << error;
    };
    keep("0000000000000001", 70, file);
    keep("0000000000000002", 60, file);   // the same file, other pictures: the faster counts
    keep("0000000000000003", 10, "ffffffffffffffff");
    EXPECT_EQ(kept_best_of(ring), race_time(60));
    dir_.write("ring/track", "0\n1\n");   // edited: no best of it kept
    EXPECT_EQ(kept_best_of(ring), "");
    EXPECT_EQ(kept_best_of((dir_.path() / "missing").string()), "");
}
