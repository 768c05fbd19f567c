// The scaler's way for a picture that goes across pixel by pixel, by byte
// planes, 64 pixels at a time (the AVX-512 kernel: it needs VBMI's byte
// permutes). The two taps' indices of 64 output pixels are permutes of a
// window of 128 source pixels; their colours, three planes of one byte a
// pixel, a pair of permutes over each component's 256-byte table; the
// blends are the other kernels' sums per byte in 16-bit lanes; and the
// planes become pixels again as each output row is written; a row between
// two rows of one index is that colour throughout. The same bytes as every
// kernel.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/present/scaler_kernel.h"

class PlanarScaler {
public:
    static bool available();   // the processor runs it
    // The taps across and down (picture_scale_taps). False where it cannot
    // draw them: 64 output pixels reach across more than 128 source pixels
    // (a picture shrunk by more than two).
    bool plan(const std::vector<ScaleTap>& across, const std::vector<ScaleTap>& down, int source_width);
    // colour: the 256 entries' pixels, their byte alpha_byte 0xFF;
    // one_index: the picture's rows of one index, planned for the same taps
    // down and started on pixels.
    void draw(const std::uint8_t* pixels, const std::uint32_t* colour, int alpha_byte, void* dest, int pitch,
              OneIndexRows& one_index);

private:
    const std::uint8_t* across(int source_row, const std::uint8_t* pixels, OneIndexRows& one_index);

    int source_width_ = 0, width_ = 0, blocks_ = 0;
    std::size_t row_stride_ = 0;
    std::vector<ScaleTap> down_;
    std::vector<std::uint32_t> base_;   // each block's first source pixel
    std::vector<std::uint8_t> first_, second_;   // each output pixel's taps from its block's base
    std::vector<std::uint8_t> weights_;   // 256 - w and w, in blend64's order
    std::vector<std::uint8_t> rows_[2];   // rows across, three planes each: row r in slot r % 2
    int held_[2] = {-1, -1};
    std::uint8_t tables_[3][256] = {};   // each level less 128
    int plane_byte_[3] = {0, 1, 2};   // the byte of a pixel each plane holds
};
