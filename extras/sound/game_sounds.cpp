#include "extras/sound/game_sounds.h"

#include <cmath>

namespace {

// Q12 of a value out of `top`, held to -4096 to 4096.
int q12(double value, double top) {
    double q = value / top * 4096.0;
    if (!(q > -4096.0)) return q < 0 ? -4096 : 0;   // NaN: nothing
    return q >= 4096.0 ? 4096 : static_cast<int>(std::lround(q));
}

}   // namespace

double speed_lost_to_walls(double before, double now) {
    // The motion step's own operations, in its order.
    double drag = before > 0.03 ? before - 0.03 : before < -0.03 ? before + 0.03 : 0.0;
    double up = drag + 0.08, candidates[] = {drag, up, drag - 0.08, up - 0.08};
    double lost = -1.0;
    for (double& c : candidates) {
        c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
        if (c == now) return 0.0;
        // A cut keeps the sign (or stops) and only ever comes nearer 0.
        bool same_side = now == 0.0 ? c != 0.0 : (c > 0.0) == (now > 0.0);
        if (!same_side || std::fabs(c) <= std::fabs(now)) continue;
        double d = std::fabs(c) - std::fabs(now);
        if (lost < 0.0 || d < lost) lost = d;
    }
    // No more than the pad had: held against a wall it has none to lose.
    return lost < 0.0 ? 0.0 : std::fmin(lost, std::fabs(before));
}

FrameSound GameSounds::frame(const Player& now, const Wall* walls, int wall_count) {
    if (!started_) {
        // The game's player before its first frame: on the start, standing.
        rule_ = lap_rule(start_gate(walls, wall_count));
        last_ = Player{0.0, 1.0, 0.0, 0.0, 0.0};
        started_ = true;
    }
    ++frame_;
    FrameSound sound;
    sound.engine.speed = q12(now.speed, 1.0);
    sound.engine.turn = std::abs(q12(now.turn_rate, 6.0));
    sound.wall = q12(speed_lost_to_walls(last_.speed, now.speed), 1.0);
    if (lap_step(&rule_, last_.x, last_.y, now.x, now.y)) {
        unsigned long long frames = frame_ - lap_start_;
        lap_start_ = frame_;
        sound.lap = true;
        sound.best = best_ != 0 && frames < best_;
        if (best_ == 0 || frames < best_) best_ = frames;
    }
    last_ = now;
    return sound;
}

void play_frame(SoundSynth& synth, const FrameSound& sound) {
    synth.set_engine(sound.engine);
    if (sound.wall > 0) synth.wall_hit(sound.wall);
    if (sound.lap) synth.cue(sound.best ? SoundCue::best_lap : SoundCue::lap);
}
