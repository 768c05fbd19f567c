// A 320x200 picture of noise: its PNG does not compress, so it fills a small
// disk in a known number of frames.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> noisy_pixels() {
    std::vector<std::uint8_t> pixels(64000);
    std::uint64_t state = 1;
    for (std::uint8_t& p : pixels) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        p = static_cast<std::uint8_t>(state >> 56);
    }
    return pixels;
}
