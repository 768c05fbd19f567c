// A run's sound track, a function of its frames alone: frame N's sounds
// fill exactly the samples from sound_samples_through(N - 1) to
// sound_samples_through(N), so the track is exactly as long as the run.
// It ramps in from 0 (the synth's own ramp) and fades to 0 over its last
// 10 ms, which are held back until the end.
#pragma once
#include <cstdint>
#include <vector>

#include "extras/sound/game_sounds.h"
#include "extras/sound/synth.h"

class SoundTrack {
public:
    // Appends the samples of the frame that are final.
    void frame(const FrameSound& sound, std::vector<std::int16_t>& out);
    // Heard from the next frame's first sample.
    void cue(SoundCue cue) { synth_.cue(cue); }
    // Appends the held samples, faded: the track's last is 0.
    void end(std::vector<std::int16_t>& out);
    unsigned long long frames() const { return frames_; }

private:
    SoundSynth synth_;
    unsigned long long frames_ = 0;
    std::vector<std::int16_t> held_;
};
