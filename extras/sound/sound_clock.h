// The sound's clock: 48,000 samples a second beside the game's 1,193,182 /
// 65,536 frames a second. Frame N's sound ends at sample
// floor(N x 48,000 x 65,536 / 1,193,182), counted exactly in integers, so a
// run's sound is exactly as long as its frames, however long it runs.
#pragma once
#include <cstdint>

constexpr int sound_rate = 48000;

// The samples from the run's start to the end of frame `frames` (up to
// 10^15 frames; the product is split so it never leaves 64 bits).
constexpr std::uint64_t sound_samples_through(std::uint64_t frames) {
    constexpr std::uint64_t per = 48000ULL * 65536ULL, clock = 1193182ULL;
    return frames / clock * per + frames % clock * per / clock;
}
