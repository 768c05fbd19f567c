// The motion replay held to the game itself: every demo is replayed both
// ways, by the hoverpad binary (headless, --trace, --laps) and by
// replay_motion, and every frame's player (the trace's lines, %.17g) and
// the laps must be the same, bit for bit. The demos: the pinned drives' key
// scripts, random keys (tests/support/random_keys.py), drives that go round
// every installed track and the default one for laps (driven here by a
// player that steers for the open side), and the edges of the keyboard and
// of a run's end (Esc's make and break in one frame, Esc before frame 1,
// --frames 1, the lap that ends the run).
#include "extras/motion_replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "assets/track.h"
#include "extras/laps.h"
#include "maths/trig.h"
#include "platform/pc/machine.h"
#include "render/wall_by_wall.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path source = HOVERPAD_SOURCE_DIR;
const std::string game_binary = std::string(HOVERPAD_BINARY_DIR) + "/hoverpad";

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Replayed {
    std::string trace;   // --trace's lines
    std::vector<unsigned long long> laps;
};

// The trace line --trace writes (platform/host/files/outputs.cpp).
std::string trace_line(unsigned long long frame, const Player& p) {
    char line[160];
    std::snprintf(line, sizeof line, "%llu %.17g %.17g %.17g %.17g %.17g\n", frame, p.x, p.y, p.speed, p.heading,
                  p.turn_rate);
    return line;
}

// hoverpad --headless --keys DEMO [--frames N] --laps K|--hud --trace T --dir DIR.
Replayed by_the_game(const fs::path& dir, const std::string& demo, unsigned long long last_frame, int laps) {
    fs::path work = fs::current_path();
    std::ofstream(work / "demo.keys", std::ios::binary) << demo;
    std::string command = game_binary + " --headless --keys '" + (work / "demo.keys").string() + "' --trace '" +
                          (work / "game.trace").string() + "' --dir '" + dir.string() + "'";
    if (last_frame) command += " --frames " + std::to_string(last_frame);
    // Without --laps the race layer still counts laps for the HUD, and reports them.
    command += laps ? " --laps " + std::to_string(laps) : std::string(" --hud");
    command += " > '" + (work / "game.out").string() + "' 2>&1";
    Replayed r;
    EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << read_all(work / "game.out");
    r.trace = read_all(work / "game.trace");
    std::istringstream out(read_all(work / "game.out"));
    std::string line;
    while (std::getline(out, line)) {
        unsigned long k;
        unsigned long long frames;
        char time[32];
        if (std::sscanf(line.c_str(), "lap %lu: %31s (%llu frames)", &k, time, &frames) == 3) r.laps.push_back(frames);
    }
    return r;
}

// Tracks loaded once a test, as a verifier keeps them.
std::map<std::string, ReplayTrack>& loaded() {
    static std::map<std::string, ReplayTrack> tracks;
    return tracks;
}

ReplayTrack& track_in(const fs::path& dir) {
    ReplayTrack& track = loaded()[dir.string()];
    if (!track.game) {
        fs::path was = fs::current_path();
        fs::current_path(dir);
        EXPECT_TRUE(load_replay_track(track)) << dir;
        fs::current_path(was);
    }
    return track;
}

Replayed by_motion(const fs::path& dir, const std::string& demo, unsigned long long last_frame, int laps) {
    std::vector<KeyEvent> keys;
    std::string error;
    EXPECT_TRUE(parse_key_script(demo, "demo", keys, error)) << error;
    Replayed r;
    ReplayedLaps run =
        replay_motion(track_in(dir), keys, last_frame, laps,
                      [&](unsigned long long frame, const Player& p) { r.trace += trace_line(frame, p); });
    r.laps = run.laps;
    EXPECT_EQ(std::count(r.trace.begin(), r.trace.end(), '\n'), static_cast<long>(run.frames));
    return r;
}

// The first line where the traces part, for the message.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int line = 1;; ++line) {
        bool more_x = static_cast<bool>(std::getline(x, p)), more_y = static_cast<bool>(std::getline(y, q));
        if (!more_x && !more_y) return "none";
        if (p != q || more_x != more_y)
            return "line " + std::to_string(line) + ": game '" + (more_x ? p : "(end)") + "', motion '" +
                   (more_y ? q : "(end)") + "'";
    }
}

// Both ways, the same; returns the laps.
std::vector<unsigned long long> same_both_ways(const fs::path& dir, const std::string& demo,
                                               unsigned long long last_frame, int laps, const std::string& what) {
    Replayed game = by_the_game(dir, demo, last_frame, laps);
    Replayed motion = by_motion(dir, demo, last_frame, laps);
    EXPECT_FALSE(game.trace.empty()) << what;
    EXPECT_TRUE(game.trace == motion.trace)
        << what << ": the traces part at " << first_difference(game.trace, motion.trace);
    EXPECT_EQ(game.laps, motion.laps) << what;
    return game.laps;
}

// The default track's folder, the installed tracks' and the big one's (with
// the default pictures), in the scratch folder where one has to be made.
std::vector<std::pair<std::string, fs::path>> every_track() {
    std::vector<std::pair<std::string, fs::path>> tracks = {{"default", source / "data"}};
    std::vector<fs::path> installed;
    for (const auto& entry : fs::directory_iterator(source / "tracks"))
        if (fs::exists(entry.path() / "track")) installed.push_back(entry.path());
    std::sort(installed.begin(), installed.end());
    for (const fs::path& p : installed) tracks.emplace_back(p.filename().string(), p);
    return tracks;
}

fs::path big_track_dir() {
    fs::path dir = fs::current_path() / "big";
    fs::create_directories(dir);
    for (const char* pcx : {"hoverpad.pcx", "walls1.pcx", "walls2.pcx"})
        fs::copy_file(source / "data" / pcx, dir / pcx, fs::copy_options::overwrite_existing);
    fs::copy_file(source / "bench/tracks/big/track", dir / "track", fs::copy_options::overwrite_existing);
    return dir;
}

TEST(MotionReplay, ThePinnedDrivesAsTheGameDrivesThem) {
    ScratchDir scratch;
    struct Case {
        std::string name;
        fs::path dir, keys;
    };
    std::vector<Case> cases = {
        {"default", source / "data", source / "tests/e2e/default_track.keys"},
        {"big", big_track_dir(), source / "tests/e2e/big_track.keys"},
    };
    for (const auto& entry : fs::directory_iterator(source / "tests/e2e/track_drives"))
        cases.push_back({entry.path().stem().string(), source / "tracks" / entry.path().stem(), entry.path()});
    for (const Case& c : cases) {
        std::string demo = read_all(c.keys);
        // As the script ends itself, and as the server replays it (to lap 1, or the script's Esc).
        same_both_ways(c.dir, demo, 0, 0, c.name);
        same_both_ways(c.dir, demo, 100000, 1, c.name + " --laps 1");
    }
}

TEST(MotionReplay, RandomKeysOnEveryTrack) {
    ScratchDir scratch;
    int seed = 1;
    for (const auto& [name, dir] : every_track()) {
        for (int k = 0; k < 2; ++k, ++seed) {
            std::string command = "python3 '" + (source / "tests/support/random_keys.py").string() + "' " +
                                  std::to_string(seed) + " 1500 > random.keys";
            ASSERT_EQ(std::system(command.c_str()), 0);
            same_both_ways(dir, read_all("random.keys"), 1200, 0, name + " seed " + std::to_string(seed));
        }
    }
}

// A player that holds Up and steers for the side with more room ahead, the
// keys' bytes as a keyboard sends them; it goes round a closed track. Its
// demo is what the machine delivered (the bytes and their frames), with Esc
// pressed before frame `last`.
class OpenSidePlayer : public BareHost {
public:
    OpenSidePlayer(const Game* game, unsigned long long last) : game_(game), last_(last) {}

    void service(unsigned long long frames_shown, std::vector<std::uint8_t>& keys) override {
        if (decided_ == frames_shown + 1) return;
        decided_ = frames_shown + 1;
        if (decided_ == 1) keys.insert(keys.end(), {0xE0, 0x48});
        if (decided_ >= last_) {
            keys.push_back(0x01);
            return;
        }
        const Player& p = game_->player;
        double left = room(p, p.heading - 40.0), right = room(p, p.heading + 40.0);
        int want = left > right * 1.15 ? -1 : right > left * 1.15 ? 1 : 0;
        if (want == steer_) return;
        if (steer_ != 0) keys.insert(keys.end(), {0xE0, steer_ < 0 ? std::uint8_t{0xCB} : std::uint8_t{0xCD}});
        if (want != 0) keys.insert(keys.end(), {0xE0, want < 0 ? std::uint8_t{0x4B} : std::uint8_t{0x4D}});
        steer_ = want;
    }
    void key_delivered(unsigned long long frame, std::uint8_t byte) override {
        std::vector<std::uint8_t>& line = by_frame_[frame];
        line.push_back(byte);
    }
    std::string demo() const {
        std::string text;
        for (const auto& [frame, bytes] : by_frame_) text += key_script_line(frame, bytes) + "\n";
        return text;
    }

private:
    double room(const Player& p, double heading) const {
        double dx, dy;
        cr_sincos(heading * 0.017453, &dx, &dy);
        RayHit hit = nearest_wall_by_wall(game_->walls, num_walls, p.x, p.y, dx, dy, 0.0, 1.0e6);
        return hit.wall < 0 ? 1000.0 : std::sqrt(hit.nearest);
    }
    const Game* game_;
    unsigned long long last_, decided_ = 0;
    int steer_ = 0;
    std::map<unsigned long long, std::vector<std::uint8_t>> by_frame_;
};

std::string open_side_drive(const fs::path& dir, unsigned long long last) {
    fs::path was = fs::current_path();
    fs::current_path(dir);
    Game game{};
    auto host = std::make_unique<OpenSidePlayer>(&game, last);
    OpenSidePlayer* player = host.get();
    machine_reset(std::move(host));
    EXPECT_NE(game_main(&game), 0);
    std::string demo = player->demo();
    machine_power_off(0);
    fs::current_path(was);
    return demo;
}

TEST(MotionReplay, LapsOnEveryTrackAndTheLapThatEndsTheRun) {
    ScratchDir scratch;
    for (const auto& [name, dir] : every_track()) {
        std::string demo = open_side_drive(dir, 2500);
        std::vector<unsigned long long> laps = same_both_ways(dir, demo, 0, 0, name + " round");
        EXPECT_GE(laps.size(), 1u) << name << ": the drive should go round; its demo:\n" << demo;
        // As the server replays it: lap 1, 2, the last, one more than it drives, and
        // --frames cutting it in the middle of its first lap.
        for (int lap : {1, 2, static_cast<int>(laps.size()), static_cast<int>(laps.size()) + 1})
            if (lap >= 1) same_both_ways(dir, demo, 100000, lap, name + " --laps " + std::to_string(lap));
        if (!laps.empty()) same_both_ways(dir, demo, laps[0] / 2, 1, name + " cut mid-lap");
    }
}

TEST(MotionReplay, TheEdgesOfTheKeyboardAndOfTheRun) {
    ScratchDir scratch;
    const fs::path dir = source / "data";
    struct Case {
        const char* what;
        const char* demo;
        unsigned long long last_frame;
        int laps;
    };
    const Case cases[] = {
        {"Esc before frame 1", "1 +esc\n", 0, 0},
        {"Esc's make and break in one frame do not end it", "1 +up 01 81\n40 +esc\n", 0, 0},
        {"Esc's break alone", "1 +up\n5 81\n30 +esc\n", 0, 0},
        {"--frames 1", "1 +up\n", 1, 0},
        {"--frames 2 before the script's keys", "1 +up\n5 +left\n", 2, 1},
        {"keys after the last frame", "1 +up +left\n50 -left\n900 +right\n", 60, 1},
        {"prefixes, keypad arrows and bytes out of the table",
         "1 e0 e0 48 4d\n3 e1 1d 45 e1 9d c5\n9 cd ff 00 80 e3 63 64 c8 d0\n20 50 4b\n25 d0 cb "
         "48\n70 +esc\n",
         0, 0},
        {"many frames' keys at once", "1 +up\n2 +right\n2 -right\n2 +right\n3 -up\n3 +down\n90 +esc\n", 0, 2},
    };
    for (const Case& c : cases) same_both_ways(dir, c.demo, c.last_frame, c.laps, c.what);
}

// A verifier keeps every track it has loaded: a replay on one after
// replays on others is the same as on the first.
TEST(MotionReplay, TracksKeptSideBySide) {
    ScratchDir scratch;
    std::vector<std::pair<std::string, fs::path>> tracks = every_track();
    tracks.emplace_back("big", big_track_dir());
    const std::string demo = "1 +up\n40 +right\n70 -right +left\n120 -left\n200 +esc\n";
    std::map<std::string, std::string> first;
    for (int round = 0; round < 2; ++round)
        for (const auto& [name, dir] : tracks) {
            Replayed r = by_motion(dir, demo, 0, 0);
            if (round == 0) first[name] = r.trace;
            else EXPECT_TRUE(r.trace == first[name]) << name << " after the others";
        }
    // And the first of them against the game, to be sure it is the game's.
    EXPECT_TRUE(by_the_game(tracks[0].second, demo, 0, 0).trace == first[tracks[0].first]);
}

TEST(MotionReplay, ATrackTheGameDoesNotStartOnIsNotLoaded) {
    ScratchDir scratch;
    ReplayTrack track;
    EXPECT_FALSE(load_replay_track(track));   // no track here
    EXPECT_FALSE(track.game);
    std::ofstream("track") << "1\nmissing.pcx 0 0 63 63\n1\n0 5 5 5 7\n";   // texture 7 of 1
    EXPECT_FALSE(load_replay_track(track));
}

}   // namespace
