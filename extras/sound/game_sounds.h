// What the game did in a frame, as the sound hears it, read from copies of
// the player's record after consecutive frames (never the game's own
// state): the engine's speed and turn, a wall taking speed, a lap ended.
//
// A wall is heard from what the probes do in the motion step: the speed
// after the drag and the keys (the drag of 0.03, then +0.08 for Up, -0.08
// for Down, each, then held to -1 to 1) is cut when the way ahead is not
// clear, to 0 or to the free distance less 1.6, and always towards 0. So a
// speed that none of the drag and the keys can give from the frame
// before's, and nearer 0, was cut by a wall: by at least its distance to
// the nearest of those that are farther from 0 on its side, and by no more
// than the speed it had (held against a wall, Up's push is lost every
// frame, but no speed: that is silent).
#pragma once
#include <cstddef>
#include <vector>

#include "extras/laps.h"
#include "extras/sound/synth.h"
#include "game/game.h"

// The speed a wall took in the frame from `before` to `now` (0: none).
double speed_lost_to_walls(double before, double now);

// One frame's sounds.
struct FrameSound {
    EngineSound engine;
    int wall = 0;   // Q12 of the top speed lost to a wall (0: none)
    bool lap = false;   // a lap ended
    bool best = false;   // and was faster than every one before it this run
};

// Follows the player frame by frame; the laps by extras/laps.h's rule, as
// the race layer counts them.
class GameSounds {
public:
    // After each frame; walls are the track's (read on the first frame).
    FrameSound frame(const Player& now, const Wall* walls, int wall_count);

private:
    bool started_ = false;
    Player last_{};
    LapRule rule_{};
    unsigned long long frame_ = 0, lap_start_ = 0, best_ = 0;
};

// The frame's sounds given to a synth.
void play_frame(SoundSynth& synth, const FrameSound& sound);
