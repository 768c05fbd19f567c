// The screen's picture (pc_screen_width x pc_screen_height), through the DAC, onto a rectangle of 32-bit pixels,
// as the window shows it: each pixel repeated factor_x by factor_y times
// (nearest neighbour, into an intermediate picture of 320 fx by 200 fy),
// then one bilinear pass to the rectangle, sampled at pixel centres
// (u = (x + 0.5) * IW / W - 0.5, clamped at the edges). Unsmoothed, the
// picture goes straight to the rectangle, nearest neighbour.
//
// The work is separable and fixed when the size is: per column and per row
// two source taps and a weight in 256ths (rounded to the nearest). Per
// frame: the palette once, each source row that is needed across the
// rectangle, then each output row a blend of two such rows, or a copy of
// one; rows of one index (OneIndexRows) are that colour throughout. Each
// pass rounds to the nearest 8-bit level, halves up. The blends go by a
// kernel (platform/host/present/scaler_kernel.h); every kernel draws the
// same picture.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/present/dac_pixels.h"
#include "platform/host/present/planar_scaler.h"
#include "platform/host/present/scaler_kernel.h"

// The taps for `dest` output pixels from `source` source pixels, each
// repeated `factor` times before the linear pass (smooth), or sampled
// nearest at the output pixel's centre (not smooth).
std::vector<ScaleTap> picture_scale_taps(int source, int factor, int dest, bool smooth);

class PictureScaler {
public:
    explicit PictureScaler(ScalerKernel kernel = chosen_scaler_kernel())
        : loops_(&scaler_loops(kernel)), planes_allowed_(scaler_takes_planes(kernel)) {}

    // A width x height rectangle (both at least 1) from a picture of
    // source_width x source_height; factors at least 1.
    void plan(int width, int height, int factor_x, int factor_y, bool smooth, int source_width = pc_screen_width,
              int source_height = pc_screen_height);
    int width() const { return width_; }
    int height() const { return height_; }

    // pixels: the picture's palette indices; dac: 256 entries of 6 bits a
    // component. dest: the rectangle's top-left pixel; pitch: bytes from
    // one row of it to the next. Writes the rectangle and nothing else.
    void draw(const std::uint8_t* pixels, const std::uint8_t (*dac)[3], const PixelPacking& packing, void* dest,
              int pitch);

private:
    const std::uint32_t* across(int source_row, const std::uint8_t* pixels);

    // Across, runs of columns: count copies of one source pixel, or (weight
    // not 0) one pixel between it and the next.
    struct Run {
        std::uint16_t source, count, weight;
    };

    const ScalerLoops* loops_;
    bool planes_allowed_, by_planes_ = false;   // across pixel by pixel, by the planar scaler
    PlanarScaler planes_;
    int width_ = 0, height_ = 0;
    std::vector<Run> runs_;
    // Across pixel by pixel where runs are short (a picture scaled down or
    // by less than two): each output pixel's two source pixels (the second
    // the first where the weight is 0) and its weight, four times over, as
    // the lanes of a blend take it.
    bool by_pixel_ = false;
    std::vector<std::uint32_t> first_, second_;
    std::vector<std::uint16_t> weights_;
    std::vector<ScaleTap> rows_;
    std::uint32_t colour_[256] = {};
    int source_width_ = pc_screen_width;
    bool same_width_ = false;
    std::vector<std::uint32_t> source_ = std::vector<std::uint32_t>(pc_screen_width);
    // Source rows scaled across, two at a time: row r in slot r % 2.
    std::vector<std::uint32_t> across_[2];
    int held_[2] = {-1, -1};
    OneIndexRows one_index_;   // this picture's
};
