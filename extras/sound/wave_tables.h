// The oscillators' waves, one cycle of 4,096 steps each in Q15 (32,767 is
// 1.0), made once from the correctly rounded sine: the same on every
// machine. Indexed by the top 12 bits of a 32-bit phase.
#pragma once
#include <cstdint>

constexpr int wave_bits = 12;
constexpr int wave_size = 1 << wave_bits;

// sin(2 pi i / 4096).
const std::int16_t* sine_wave();
// The hover engine's hum: a fundamental and four falling harmonics, its
// peak at 1.0.
const std::int16_t* hum_wave();

inline std::int32_t wave_at(const std::int16_t* wave, std::uint32_t phase) { return wave[phase >> (32 - wave_bits)]; }
