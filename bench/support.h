// What the benchmarks share: the game loaded from a track, the way main
// loads it (emulated PC on, mode 13h, start-up loading), and a way to keep
// the loaders' console text off the benchmark's table.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"

// A directory with the default pictures and the named track in it:
// "default" (data/), "big" (bench/tracks/big), "ring_N", the ring track of
// N walls, "dense_ring_N", the dense ring of N walls, or "long_L_N", N walls
// L long over -500 to 500 (tools/ring_track.h, seed 1). Made once a run.
const std::string& track_dir(const std::string& track);

// The game loaded from track_dir(track), loaded once a run; its walls,
// textures and hoverpad frames stay as start-up left them. Each call also
// sets the loader's num_walls and num_textures back to that track's.
Game& loaded_game(const std::string& track);

// Player states along a drive over the track (held Up, turning now and
// then, stopping at walls), for steps that should not see one place only.
const std::vector<Player>& drive_states(const std::string& track);

// Standard output goes to /dev/null while one of these lives.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};

// Runs f with the current directory changed to dir.
void in_dir(const std::string& dir, const std::function<void()>& f);
