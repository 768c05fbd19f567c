// The AVX2 kernel of the picture scaler: eight pixels at a time. Each part
// is compiled for AVX2 alone, so the rest of the program runs on
// processors without it.
#include "platform/host/present/scaler_kernel.h"

#ifdef HOVERPAD_SCALER_AVX2
#include <immintrin.h>

#define HOVERPAD_AVX2 __attribute__((target("avx2")))

namespace {

// Sixteen 16-bit lanes, four pixels' bytes: (a * (256 - w) + b * w + 128) >> 8.
HOVERPAD_AVX2 inline __m256i avx2_mix_lanes(__m256i a, __m256i b, __m256i wa, __m256i wb) {
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

HOVERPAD_AVX2 void avx2_blend_rows(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(256 - w));
    const __m256i wb = _mm256_set1_epi16(static_cast<short>(w));
    int i = 0;
    // A window's row on 32 bytes goes straight to memory (scaler_kernel.h).
    const bool streamed = (reinterpret_cast<std::uintptr_t>(out) & 31) == 0;
    for (; i + 8 <= n; i += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        // Unpacked and packed again within each 128-bit half: the order stays.
        __m256i lo = avx2_mix_lanes(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), wa, wb);
        __m256i hi = avx2_mix_lanes(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), wa, wb);
        if (streamed) _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
        else _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    scaler_mix_rows(a, b, w, out, i, n);
}

// Each pixel's colours loaded one by one (gathers take longer here), the
// blend eight pixels at a time.
HOVERPAD_AVX2 void avx2_blend_pixels(const PixelTaps& t, const std::uint8_t* from, const std::uint32_t* colour,
                                     std::uint32_t* out) {
    const __m256i whole = _mm256_set1_epi16(256);
    const std::uint32_t *first = t.first, *second = t.second;
    int x = 0;
    for (; x + 8 <= t.count; x += 8) {
        auto at = [&](const std::uint32_t* taps, int i) { return static_cast<int>(colour[from[taps[x + i]]]); };
        __m256i a = _mm256_set_epi32(at(first, 7), at(first, 6), at(first, 5), at(first, 4), at(first, 3), at(first, 2),
                                     at(first, 1), at(first, 0));
        __m256i b = _mm256_set_epi32(at(second, 7), at(second, 6), at(second, 5), at(second, 4), at(second, 3),
                                     at(second, 2), at(second, 1), at(second, 0));
        __m256i w_lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.weights + 4 * x));
        __m256i w_hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.weights + 4 * x + 16));
        // Pixels 0 to 3 and 4 to 7 widened in order; the pack interleaves
        // the halves (0 1 4 5 2 3 6 7), the permute puts them back.
        __m256i lo =
            avx2_mix_lanes(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(a)),
                           _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)), _mm256_sub_epi16(whole, w_lo), w_lo);
        __m256i hi =
            avx2_mix_lanes(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(a, 1)),
                           _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)), _mm256_sub_epi16(whole, w_hi), w_hi);
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), packed);
    }
    scaler_mix_pixels(t, from, colour, out, x);
}

}   // namespace

const ScalerLoops avx2_scaler_loops = {avx2_blend_rows, avx2_blend_pixels};
#endif
