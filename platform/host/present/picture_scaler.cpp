#include "platform/host/present/picture_scaler.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// (a * (256 - w) + b * w + 128) / 256 for each byte, two bytes at a time in
// 16-bit lanes: no lane can carry into the next.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t v = 256 - w;
    std::uint32_t even = ((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    std::uint32_t odd = ((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u;
    return (even & 0x00FF00FFu) | (odd & 0xFF00FF00u);
}

// A row that lies between two rows: n pixels, weight w (1 to 255) of b.
void blend_rows(const std::uint32_t* a, const std::uint32_t* b, int w, std::uint32_t* out, int n) {
    int i = 0;
#ifdef __SSE2__
    // Eight 16-bit lanes: a byte times at most 256, summed, never past 65,535.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    const __m128i half = _mm_set1_epi16(128);
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) out[i] = mix(a[i], b[i], static_cast<std::uint32_t>(w));
}

// Across pixel by pixel: out[x] = mix(colour[from[first[x]]], colour[from[second[x]]], weight x), the
// weights four to a pixel; the same sums as mix, four pixels at a time.
void blend_pixels(const std::uint8_t* from, const std::uint32_t* colour, const std::uint32_t* first,
                  const std::uint32_t* second, const std::uint16_t* weights, std::uint32_t* out, int n) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i half = _mm_set1_epi16(128);
    for (; x + 4 <= n; x += 4) {
        __m128i a =
            _mm_set_epi32(static_cast<int>(colour[from[first[x + 3]]]), static_cast<int>(colour[from[first[x + 2]]]),
                          static_cast<int>(colour[from[first[x + 1]]]), static_cast<int>(colour[from[first[x]]]));
        __m128i b =
            _mm_set_epi32(static_cast<int>(colour[from[second[x + 3]]]), static_cast<int>(colour[from[second[x + 2]]]),
                          static_cast<int>(colour[from[second[x + 1]]]), static_cast<int>(colour[from[second[x]]]));
        __m128i w_lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x));
        __m128i w_hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 4 * x + 8));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_sub_epi16(whole, w_lo)),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w_lo));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), _mm_sub_epi16(whole, w_hi)),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w_hi));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, half), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) out[x] = mix(colour[from[first[x]]], colour[from[second[x]]], weights[4 * x]);
}

}   // namespace

std::vector<ScaleTap> picture_scale_taps(int source, int factor, int dest, bool smooth) {
    source = std::max(source, 1);
    factor = std::max(factor, 1);
    dest = std::max(dest, 1);
    std::vector<ScaleTap> taps(static_cast<std::size_t>(dest));
    const int inter = source * factor;
    for (int d = 0; d < dest; ++d) {
        ScaleTap& t = taps[static_cast<std::size_t>(d)];
        if (!smooth) {
            t.first = t.second = static_cast<int>((2LL * d + 1) * source / (2LL * dest));
            continue;
        }
        double u = (d + 0.5) * inter / dest - 0.5;
        if (u < 0) u = 0;
        int i0 = static_cast<int>(u);
        double frac = u - i0;
        if (i0 >= inter - 1) {
            i0 = inter - 1;
            frac = 0;
        }
        int weight = static_cast<int>(frac * 256 + 0.5);
        // Back through the whole-factor copy to the source: two taps inside
        // one repeated pixel are that pixel.
        int first = i0 / factor, second = std::min(i0 + 1, inter - 1) / factor;
        if (weight == 256) {
            first = second;
            weight = 0;
        }
        if (first == second) weight = 0;
        t.first = first;
        t.second = weight ? second : first;
        t.weight = weight;
    }
    return taps;
}

void PictureScaler::plan(int width, int height, int factor_x, int factor_y, bool smooth, int source_width,
                         int source_height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    source_width_ = std::max(source_width, 1);
    source_.assign(static_cast<std::size_t>(source_width_), 0);
    runs_.clear();
    for (const ScaleTap& t : picture_scale_taps(source_width_, factor_x, width_, smooth)) {
        if (t.weight == 0 && !runs_.empty() && runs_.back().weight == 0 && runs_.back().source == t.first &&
            runs_.back().count < 0xFFFF)
            ++runs_.back().count;
        else runs_.push_back(Run{static_cast<std::uint16_t>(t.first), 1, static_cast<std::uint16_t>(t.weight)});
    }
    // Runs of fewer than two pixels on average: a pixel at a time, in lanes.
    by_pixel_ = runs_.size() * 2 > static_cast<std::size_t>(width_);
    first_.clear();
    second_.clear();
    weights_.clear();
    if (by_pixel_) {
        for (const ScaleTap& t : picture_scale_taps(source_width_, factor_x, width_, smooth)) {
            first_.push_back(static_cast<std::uint32_t>(t.first));
            second_.push_back(static_cast<std::uint32_t>(t.weight ? t.second : t.first));
            weights_.insert(weights_.end(), 4, static_cast<std::uint16_t>(t.weight));
        }
    }
    rows_ = picture_scale_taps(std::max(source_height, 1), factor_y, height_, smooth);
    // Across one to one (a picture as wide as its rectangle): a straight lookup.
    same_width_ = static_cast<int>(runs_.size()) == width_ && width_ == source_width_;
    for (std::size_t i = 0; same_width_ && i < runs_.size(); ++i)
        same_width_ = runs_[i].source == i && runs_[i].weight == 0 && runs_[i].count == 1;
    for (std::vector<std::uint32_t>& row : across_) row.assign(static_cast<std::size_t>(width_), 0);
    held_[0] = held_[1] = -1;
}

const std::uint32_t* PictureScaler::across(int source_row, const std::uint8_t* pixels) {
    int slot = source_row & 1;
    std::uint32_t* out = across_[slot].data();
    if (held_[slot] == source_row) return out;
    const std::uint8_t* from = pixels + static_cast<long>(source_row) * source_width_;
    held_[slot] = source_row;
    if (same_width_) {
        for (int x = 0; x < width_; ++x) out[x] = colour_[from[x]];
        return out;
    }
    if (by_pixel_) {
        blend_pixels(from, colour_, first_.data(), second_.data(), weights_.data(), out, width_);
        return out;
    }
    for (int x = 0; x < source_width_; ++x) source_[x] = colour_[from[x]];
    std::uint32_t* to = out;
    for (const Run& run : runs_) {
        if (run.weight) {
            *to++ = mix(source_[run.source], source_[run.source + 1], run.weight);
        } else {
            std::uint32_t v = source_[run.source];
            for (int i = 0; i < run.count; ++i) *to++ = v;
        }
    }
    return out;
}

void PictureScaler::draw(const std::uint8_t* pixels, const std::uint8_t (*dac)[3], const PixelPacking& packing,
                         void* dest, int pitch) {
    if (runs_.empty()) return;
    dac_pixels(dac, packing, colour_);
    held_[0] = held_[1] = -1;

    std::uint8_t* row = static_cast<std::uint8_t*>(dest);
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y, row += pitch) {
        const ScaleTap& t = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* a = across(t.first, pixels);
        if (t.weight == 0) {
            std::memcpy(row, a, row_bytes);
        } else {
            const std::uint32_t* b = across(t.second, pixels);
            blend_rows(a, b, t.weight, reinterpret_cast<std::uint32_t*>(row), width_);
        }
    }
}
