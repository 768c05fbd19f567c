/*
 * Prepares tracks for the benchmarks and caches them by name for the whole run. A track name
 * becomes a temporary directory of pictures and a track file, the directory becomes a loaded game,
 * and a copy of that game is driven to record player states. The loader's wall and texture counts
 * are globals shared by all loaded games, so a caller must ask for its game again after another
 * track has been in use.
 */
#include "support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "assets/track.h"
#include "display/video.h"
#include "game/camera.h"
#include "input/keyboard.h"
#include "platform/pc/machine.h"
#include "ring_track.h"

namespace fs = std::filesystem;

// Flushing first sends text already buffered to the real output, not to /dev/null.
QuietStdout::QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
}

QuietStdout::~QuietStdout() {
    // Text still buffered has to go out before descriptor 1 is restored, or it would appear on the
    // console after all.
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, 1);
        close(saved_);
    }
}

void in_dir(const std::string& dir, const std::function<void()>& f) {
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    f();
    fs::current_path(previous);
}

const std::string& track_dir(const std::string& track) {
    // Returned references stay valid as tracks are added, because a std::map does not move its
    // elements.
    static std::map<std::string, std::string> made;
    auto found = made.find(track);
    if (found != made.end()) return found->second;

    const fs::path src = HOVERPAD_SOURCE_DIR;
    const bool ring = track.rfind("ring_", 0) == 0, dense = track.rfind("dense_ring_", 0) == 0,
               long_walls_track = track.rfind("long_", 0) == 0;
    const bool made_here = ring || dense || long_walls_track;
    fs::path track_file = track == "default" ? src / "data" / "track" : src / "bench" / "tracks" / track / "track";
    if (!made_here && !fs::exists(track_file)) throw std::runtime_error("no track " + track_file.string());
    fs::path dir = fs::temp_directory_path() / ("hoverpad-bench-" + std::to_string(getpid()) + "-" + track);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(src / "data"))
        if (entry.path().extension() == ".pcx") fs::copy_file(entry.path(), dir / entry.path().filename());
    if (made_here) {
        std::vector<RingWall> walls;
        if (ring) walls = ring_track_walls(std::stoi(track.substr(5)), 1, false);
        if (dense) walls = dense_ring_walls(std::stoi(track.substr(11)), 1);
        if (long_walls_track) {
            // For "long_20_32767" the second underscore is at 7, so the length is 20 and the count
            // 32767.
            std::size_t at = track.find('_', 5);
            walls = long_walls(std::stoi(track.substr(at + 1)), std::stod(track.substr(5, at - 5)), 1);
        }
        std::string text = ring_track_text(walls);
        std::FILE* f = std::fopen((dir / "track").c_str(), "wb");
        // The result of fclose counts too, since buffered bytes may fail to reach the disk only
        // then.
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
            throw std::runtime_error("cannot write the track " + track);
    } else {
        fs::copy_file(track_file, dir / "track");
    }
    // Gone at exit.
    static struct Cleanup {
        std::vector<fs::path> dirs;
        ~Cleanup() {
            std::error_code ignored;
            for (const fs::path& d : dirs) fs::remove_all(d, ignored);
        }
    } cleanup;
    cleanup.dirs.push_back(dir);
    return made[track] = dir.string();
}


Game& loaded_game(const std::string& track) {
    struct Loaded {
        std::unique_ptr<Game> game;
        std::int16_t walls, textures;
    };
    static std::map<std::string, Loaded> games;
    Loaded& loaded_track = games[track];
    if (loaded_track.game) {
        // The globals may hold another track's counts by now.
        num_walls = loaded_track.walls;
        num_textures = loaded_track.textures;
        return *loaded_track.game;
    }
    std::unique_ptr<Game>& game = loaded_track.game;
    game = std::make_unique<Game>();
    machine_reset(nullptr);
    Set_Video_Mode(0x13);
    bool loaded = false;
    in_dir(track_dir(track), [&] {
        QuietStdout quiet;
        loaded = start_up_loading(game.get()) == 1;
    });
    if (!loaded) throw std::runtime_error("the track " + track + " did not load");
    loaded_track.walls = num_walls;
    loaded_track.textures = num_textures;
    return *game;
}

const std::vector<Player>& drive_states(const std::string& track) {
    static std::map<std::string, std::vector<Player>> drives;
    std::vector<Player>& states = drives[track];
    // This early return leaves num_walls alone, so callers call loaded_game afterwards to set it.
    if (!states.empty()) return states;
    // A copy, so that the benchmarks' game keeps its start.
    auto game = std::make_unique<Game>(loaded_game(track));   // sets num_walls
    game->player = start_pose;
    for (int frame = 0; frame < 256; ++frame) {
        key_table[key_up] = 1;
        // Right is held in frames 20 to 39, 80 to 99 and so on, left in 60 to 79 and 160 to 179;
        // within 256 frames they never overlap.
        key_table[key_right] = (frame / 20) % 3 == 1;
        key_table[key_left] = (frame / 20) % 5 == 3;
        motion_step(game.get());
        states.push_back(game->player);
    }
    // The key table is global, so keys left down would steer later motion steps.
    for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
    return states;
}
