/*
 * Renders each frame onto the end of a held tail and passes on all but its newest 10 ms, which end
 * fades.
 */
#include "extras/sound/sound_track.h"

#include "extras/sound/sound_clock.h"

namespace {
constexpr std::size_t fade = sound_rate / 100;
}

void SoundTrack::frame(const FrameSound& sound, std::vector<std::int16_t>& out) {
    play_frame(synth_, sound);
    // One frame is about 2636.42 samples, so the first two get 2636 and the third 2637.
    const std::size_t n = static_cast<std::size_t>(sound_samples_through(frames_ + 1) - sound_samples_through(frames_));
    ++frames_;
    const std::size_t at = held_.size();
    held_.resize(at + n);
    synth_.render(held_.data() + at, n);
    if (held_.size() <= fade) return;
    const std::size_t done = held_.size() - fade;
    out.insert(out.end(), held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(done));
}

void SoundTrack::end(std::vector<std::int16_t>& out) {
    const std::int32_t n = static_cast<std::int32_t>(held_.size());
    // With 480 held, the gain falls from 479/480 to 0, and the product fits 32 bits.
    for (std::int32_t i = 0; i < n; ++i) out.push_back(static_cast<std::int16_t>(held_[i] * (n - 1 - i) / n));
    held_.clear();
}
