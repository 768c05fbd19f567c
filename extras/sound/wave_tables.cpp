/*
 * Builds each oscillator wave from weighted sine harmonics, scaled to 16 bits, at the first call
 * that asks for it; later calls return the same table.
 */
#include "extras/sound/wave_tables.h"

#include <cmath>
#include <vector>

#include "maths/trig.h"

namespace {

constexpr double two_pi = 6.28318530717958647692;

// The sum of sin(k x) weight_k over a cycle, scaled so its peak is 32,767.
std::vector<std::int16_t> make_wave(const std::vector<double>& weights) {
    std::vector<double> sum(wave_size, 0.0);
    double peak = 0.0;
    for (int i = 0; i < wave_size; ++i) {
        // Whole cycles are dropped in integers before the sine, so its angle stays below 2 pi:
        // harmonic 5 at step 1000 looks up 5000 - 4096 = 904.
        for (std::size_t k = 0; k < weights.size(); ++k)
            sum[i] += weights[k] * cr_sin(two_pi * static_cast<double>((k + 1) * i % wave_size) / wave_size);
        peak = std::fmax(peak, std::fabs(sum[i]));
    }
    std::vector<std::int16_t> wave(wave_size);
    for (int i = 0; i < wave_size; ++i) wave[i] = static_cast<std::int16_t>(std::lround(sum[i] / peak * 32767.0));
    return wave;
}

}   // namespace

const std::int16_t* sine_wave() {
    static const std::vector<std::int16_t> wave = make_wave({1.0});
    return wave.data();
}

const std::int16_t* hum_wave() {
    static const std::vector<std::int16_t> wave = make_wave({1.0, 0.6, 0.35, 0.2, 0.1});
    return wave.data();
}
