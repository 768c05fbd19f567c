// The picture scaler's two inner loops (platform/host/present/picture_scaler.h),
// by kernel: the plain loops (reference), SSE2 (four pixels at a time),
// AVX2 (eight) or AVX-512 (AVX2's loops, and byte planes 64 pixels at a
// time where it can: planar_scaler.h). Every kernel writes the same bytes:
// each byte (a * (256 - w) + b * w + 128) >> 8, in lanes that cannot carry
// into the next. The window takes the fastest the processor has, or the one
// HOVERPAD_SCALER_KERNEL names.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

enum class ScalerKernel { automatic, reference, sse2, avx2, avx512 };
constexpr ScalerKernel scaler_kernels[] = {ScalerKernel::automatic, ScalerKernel::reference, ScalerKernel::sse2,
                                           ScalerKernel::avx2, ScalerKernel::avx512};
bool scaler_kernel_available(ScalerKernel kernel);
const char* scaler_kernel_name(ScalerKernel kernel);   // "auto", "reference", "sse2", "avx2", "avx512"

// The kernel new scalers take: automatic (the fastest available) until
// HOVERPAD_SCALER_KERNEL names another.
ScalerKernel chosen_scaler_kernel();
// Reads HOVERPAD_SCALER_KERNEL and, when it is set and not empty, makes the
// kernel it names the chosen one. Returns null, or a line saying what is
// wrong when it names no kernel or one this processor does not run.
const char* choose_scaler_kernel_from_environment();

// One row across, a pixel at a time: out[x] blends the colours of
// from[first[x]] and from[second[x]] by weights[4 x] (each weight four times
// over, as the lanes take it); second[x] is first[x] + 1, or first[x] where
// the weight is 0.
struct PixelTaps {
    const std::uint32_t* first;
    const std::uint32_t* second;
    const std::uint16_t* weights;
    int count;
};

struct ScalerLoops {
    // A row between two rows: n pixels, weight w (1 to 255) of b. out is a
    // row of the window's image: where it starts on a vector's width it is
    // written by streaming stores, past the cache (the display reads it,
    // not this processor), and the caller fences once the picture is done.
    void (*blend_rows)(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int n);
    // A row across by taps: colour holds the 256 entries' pixels.
    void (*blend_pixels)(const PixelTaps& taps, const std::uint8_t* from, const std::uint32_t* colour,
                         std::uint32_t* out);
};
// The loops of an available kernel; automatic is the fastest. avx512 has
// AVX2's loops and, across pixel by pixel, the planar scaler
// (platform/host/present/planar_scaler.h) where it can take the picture.
const ScalerLoops& scaler_loops(ScalerKernel kernel);
bool scaler_takes_planes(ScalerKernel kernel);

// One output pixel's source along one axis: the colour is
// (first * (256 - weight) + second * weight) / 256; weight 0 means first alone.
struct ScaleTap {
    int first = 0, second = 0;
    int weight = 0;
};

// The plain loops, which every kernel's tail ends with.
inline std::uint32_t scaler_mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t v = 256 - w;
    std::uint32_t even = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    std::uint32_t odd = ((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
    return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// The source rows of a picture that hold one index throughout (the sky, the
// ground). Such a row comes out as that index's colour whatever the taps and
// weights, a blend of a colour with itself being that colour, and so does an
// output row between two such rows of the same index. Each row is looked at
// once a picture, when first asked for.
class OneIndexRows {
public:
    // The rows the taps down name, of width pixels each.
    void plan(const std::vector<ScaleTap>& down, int width) {
        int rows = 1;
        for (const ScaleTap& t : down) rows = std::max({rows, t.first + 1, t.second + 1});
        index_.assign(static_cast<std::size_t>(rows), unknown);
        width_ = width;
    }
    void start(const std::uint8_t* pixels) {
        pixels_ = pixels;
        std::fill(index_.begin(), index_.end(), unknown);
    }
    // The index row r holds throughout, or -1 where its pixels differ.
    int of(int r) {
        int& index = index_[static_cast<std::size_t>(r)];
        if (index == unknown) {
            const std::uint8_t* row = pixels_ + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_);
            index = width_ > 0 && std::memcmp(row, row + 1, static_cast<std::size_t>(width_ - 1)) == 0 ? row[0] : -1;
        }
        return index;
    }
    // The index output row t is throughout, or -1.
    int between(const ScaleTap& t) {
        const int a = of(t.first);
        return a >= 0 && (t.weight == 0 || of(t.second) == a) ? a : -1;
    }

private:
    static constexpr int unknown = -2;
    const std::uint8_t* pixels_ = nullptr;
    int width_ = 0;
    std::vector<int> index_;
};
inline void scaler_mix_rows(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int from,
                            int n) {
    for (int i = from; i < n; ++i) out[i] = scaler_mix(a[i], b[i], static_cast<std::uint32_t>(w));
}
inline void scaler_mix_pixels(const PixelTaps& t, const std::uint8_t* from, const std::uint32_t* colour,
                              std::uint32_t* out, int x) {
    for (; x < t.count; ++x) out[x] = scaler_mix(colour[from[t.first[x]]], colour[from[t.second[x]]], t.weights[4 * x]);
}

#if defined(__x86_64__)
#define HOVERPAD_SCALER_AVX2 1
extern const ScalerLoops avx2_scaler_loops;
#endif
