/*
 * Scales a palette picture to 32-bit pixels in two stages, across and then down. plan turns the
 * sizes into taps and picks the way across; draw must follow it, and converts the palette before
 * anything else, since the rows across are built from colour_. Unless the planar scaler takes the
 * whole picture, draw walks the output rows and asks across for the one or two source rows each
 * needs. across keeps its last two results, so neighbouring output rows can share them.
 */
#include "platform/host/present/picture_scaler.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

std::vector<ScaleTap> picture_scale_taps(int source, int factor, int dest, bool smooth) {
    source = std::max(source, 1);
    factor = std::max(factor, 1);
    dest = std::max(dest, 1);
    std::vector<ScaleTap> taps(static_cast<std::size_t>(dest));
    const int inter = source * factor;
    for (int d = 0; d < dest; ++d) {
        ScaleTap& t = taps[static_cast<std::size_t>(d)];
        if (!smooth) {
            // The source pixel under the output pixel's centre: 4 pixels onto 2 gives 1 and 3. The
            // factor plays no part here.
            t.first = t.second = static_cast<int>((2LL * d + 1) * source / (2LL * dest));
            continue;
        }
        // With source 320, factor 2 and dest 960, column 2 gives u = 2.5 * 640 / 960 - 0.5 = 1.17:
        // copies 1 and 2, which are source pixels 0 and 1, with weight 43.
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
        // A fraction just under 1 rounds up to 256, which is the second pixel alone. Stored that
        // way, weights stay within 0 to 255.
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
        // Only unweighted columns join a run; a blended column is a run of its own. The limit
        // keeps count from wrapping in its 16 bits.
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
    // The planar plan is tried only for short runs and an allowing kernel. If it refuses the taps,
    // by_planes_ stays false and draw goes row by row with the tables above.
    by_planes_ = by_pixel_ && planes_allowed_ &&
                 planes_.plan(picture_scale_taps(source_width_, factor_x, width_, smooth), rows_, source_width_);
    // Across one to one (a picture as wide as its rectangle): a straight lookup.
    same_width_ = static_cast<int>(runs_.size()) == width_ && width_ == source_width_;
    // Equal sizes alone do not prove a plain copy, so each run must be its own column, once and
    // unblended.
    for (std::size_t i = 0; same_width_ && i < runs_.size(); ++i)
        same_width_ = runs_[i].source == i && runs_[i].weight == 0 && runs_[i].count == 1;
    for (std::vector<std::uint32_t>& row : across_) row.assign(static_cast<std::size_t>(width_), 0);
    one_index_.plan(rows_, source_width_);
    held_[0] = held_[1] = -1;
}

// The returned row lives in a slot and holds until another source row of the same parity is asked
// for.
const std::uint32_t* PictureScaler::across(int source_row, const std::uint8_t* pixels) {
    // Two blended rows are neighbours, so they differ in parity and never evict each other. After
    // rows 6 and 7, a blend of 7 and 8 keeps 7 and replaces 6.
    int slot = source_row & 1;
    std::uint32_t* out = across_[slot].data();
    if (held_[slot] == source_row) return out;
    const std::uint8_t* from = pixels + static_cast<long>(source_row) * source_width_;
    held_[slot] = source_row;
    const int index = one_index_.of(source_row);
    if (index >= 0) {
        std::fill_n(out, width_, colour_[index]);
        return out;
    }
    if (same_width_) {
        for (int x = 0; x < width_; ++x) out[x] = colour_[from[x]];
        return out;
    }
    if (by_pixel_) {
        loops_->blend_pixels(PixelTaps{first_.data(), second_.data(), weights_.data(), width_}, from, colour_, out);
        return out;
    }
    // The whole row goes through the palette first, as a blended run reads the pixel after its
    // own. That one exists: a tap has a weight only when its second pixel is first + 1, inside the
    // source.
    for (int x = 0; x < source_width_; ++x) source_[x] = colour_[from[x]];
    std::uint32_t* to = out;
    for (const Run& run : runs_) {
        if (run.weight) {
            *to++ = scaler_mix(source_[run.source], source_[run.source + 1], run.weight);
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
    one_index_.start(pixels);
    if (by_planes_) {
        // Byte shifts 0, 8, 16 and 24 add up to 48, so what the three colours leave is the fourth
        // byte's shift. Red 16, green 8 and blue 0 leave 24, byte 3.
        planes_.draw(pixels, colour_, (48 - packing.red_shift - packing.green_shift - packing.blue_shift) / 8, dest,
                     pitch, one_index_);
        return;
    }
    // The slots are known by row number only, so rows from the previous picture or palette would
    // otherwise pass for this one's.
    held_[0] = held_[1] = -1;

    std::uint8_t* row = static_cast<std::uint8_t*>(dest);
    const std::size_t row_bytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y, row += pitch) {
        const ScaleTap& t = rows_[static_cast<std::size_t>(y)];
        const int index = one_index_.between(t);
        if (index >= 0) {
            std::fill_n(reinterpret_cast<std::uint32_t*>(row), width_, colour_[index]);
            continue;
        }
        const std::uint32_t* a = across(t.first, pixels);
        if (t.weight == 0) {
            std::memcpy(row, a, row_bytes);
        } else {
            // The first row's pointer is still in use here, which the two slots allow.
            const std::uint32_t* b = across(t.second, pixels);
            loops_->blend_rows(a, b, t.weight, reinterpret_cast<std::uint32_t*>(row), width_);
        }
    }
#ifdef __SSE2__
    _mm_sfence();   // the streamed rows written before the image is handed on
#endif
}
