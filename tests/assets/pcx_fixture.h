// Test pictures for the loaders: PCX files byte for byte, a machine freshly
// switched to mode 13h, and the palette registers as the machine holds them.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/video.h"
#include "game/game.h"
#include "platform/pc/machine.h"

namespace fixture {

using Rgb = std::array<std::uint8_t, 3>;   // 8 bits a component, as a PCX palette holds it

// A version 5, 8-bit, one-plane, run-length coded header.
inline std::string pcx_header(int width = 320, int height = 200) {
    std::string h(128, '\0');
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    auto word = [&h](int at, int v) {
        h[at] = static_cast<char>(v & 0xFF);
        h[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    word(8, width - 1);
    word(10, height - 1);
    word(12, 320);
    word(14, 200);
    h[65] = 1;
    word(66, width);
    word(68, 1);
    return h;
}

// Rows coded one at a time, runs of up to 63, as PCX writers do.
inline std::string pcx_rle(const std::vector<std::uint8_t>& pixels, int width) {
    std::string out;
    for (std::size_t row = 0; row * width < pixels.size(); ++row) {
        std::size_t x = 0;
        while (x < static_cast<std::size_t>(width)) {
            std::uint8_t v = pixels[row * width + x];
            std::size_t n = 1;
            while (x + n < static_cast<std::size_t>(width) && n < 63 && pixels[row * width + x + n] == v) ++n;
            if (n > 1 || v >= 192) out += static_cast<char>(192 + n);
            out += static_cast<char>(v);
            x += n;
        }
    }
    return out;
}

// The palette marker and 768 palette bytes.
inline std::string pcx_palette(const std::vector<Rgb>& colours) {
    std::string out(1, '\x0c');
    for (int i = 0; i < 256; ++i) {
        Rgb c = i < static_cast<int>(colours.size()) ? colours[i] : Rgb{0, 0, 0};
        for (std::uint8_t v : c) out += static_cast<char>(v);
    }
    return out;
}

inline std::string pcx_file(const std::vector<std::uint8_t>& pixels, const std::vector<Rgb>& colours, int width = 320) {
    return pcx_header(width, static_cast<int>(pixels.size()) / width) + pcx_rle(pixels, width) + pcx_palette(colours);
}

// Power-on, mode 13h (the default palette in the registers), a clear frame.
inline void power_on() {
    machine_reset(nullptr);
    pc_set_video_mode(0x13);
    std::memset(double_buffer, 0, frame_size);
}

inline std::vector<std::uint8_t> registers() {
    const Machine& m = machine();
    return std::vector<std::uint8_t>(&m.dac[0][0], &m.dac[0][0] + 768);
}

inline std::vector<std::uint8_t> frame() {
    return std::vector<std::uint8_t>(double_buffer, double_buffer + frame_size);
}


}   // namespace fixture
