// A demo's laps replayed without the pictures, for proving laps by the
// thousand: the game's own start-up loading of the track (once a track),
// its keyboard handler given the demo's bytes by the emulated PC at the
// service points where a headless run gives them, and its motion step
// every frame, with nothing drawn. After every frame the player is what
// `hoverpad --headless --keys DEMO --frames N --laps K` traces, bit for bit,
// and the laps are those its race layer counts (tests/extras/
// motion_replay_test.cpp replays drives both ways).
//
// Nothing left out decides a lap: the view step only draws (it writes the
// camera and the depth row, which motion never reads), the probes search
// the walls alone (no texture), and a demo's bytes reach nothing but the
// keyboard handler's key_table.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/game.h"
#include "platform/host/files/key_script.h"

// A track as the game's start-up loading leaves it, kept for many replays;
// its blocks are given back as the game's shut-down gives them.
struct ReplayTrack {
    ReplayTrack() = default;
    ReplayTrack(const ReplayTrack&) = delete;
    ReplayTrack& operator=(const ReplayTrack&) = delete;
    ~ReplayTrack() { release(); }
    void release();

    std::unique_ptr<Game> game;
    std::int16_t textures = 0, walls = 0;   // num_textures and num_walls as the loader left them
};

// Loads the track in the current directory on a machine switched on for
// it; false where the game would end at once (it does not load; its message
// went to the console).
bool load_replay_track(ReplayTrack& track);

struct ReplayedLaps {
    std::vector<unsigned long long> laps;   // each lap's frames, up to lap `laps`
    unsigned long long frames = 0;   // the frames the run lasted
};

// The player after frame `frame` (counted from 1).
using ReplayFrame = std::function<void(unsigned long long frame, const Player& player)>;

// Replays keys on a loaded track as the game's run would go: it ends on
// Esc, the demo's or the one --frames puts before frame last_frame (0:
// none), or at the frame after lap `laps` (0: never), as the race layer
// ends it. seen (may be empty) is told every frame.
ReplayedLaps replay_motion(ReplayTrack& track, const std::vector<KeyEvent>& keys, unsigned long long last_frame,
                           int laps, const ReplayFrame& seen);
