// The screen's colours as pixels: six DAC bits widened to eight, packed where
// the pixel format keeps each component.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/present/dac_pixels.h"

namespace {

TEST(DacPixels, SixBitsWidenToTheFullEight) {
    struct {
        std::uint8_t six, eight;
    } levels[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
    for (auto l : levels) EXPECT_EQ(widen_dac_component(l.six), l.eight) << int(l.six);
}

TEST(DacPixels, ComponentsGoWhereThePackingSaysAndTheFourthByteIsFull) {
    std::uint8_t dac[256][3] = {};
    dac[5][0] = 63;   // red 255
    dac[5][1] = 32;   // green 130
    dac[5][2] = 1;   // blue 4
    struct {
        PixelPacking packing;
        std::uint32_t want;
    } cases[] = {
        {{16, 8, 0}, 0xFFFF8204u},   // ARGB8888
        {{0, 8, 16}, 0xFF0482FFu},   // ABGR8888
        {{24, 16, 8}, 0xFF8204FFu},   // RGBA8888
    };
    for (const auto& c : cases) {
        std::uint32_t pixels[256];
        dac_pixels(dac, c.packing, pixels);
        EXPECT_EQ(pixels[5], c.want) << std::hex << c.want;
    }
}

// Every pixel through the DAC, row by row, and nothing past a row's end
// where the pitch is wider.
TEST(DacPixels, TheWholeScreenAtAPitch) {
    std::vector<std::uint8_t> indices(pc_screen_size);
    for (unsigned i = 0; i < pc_screen_size; ++i) indices[i] = static_cast<std::uint8_t>(i % 7);
    std::uint8_t dac[256][3] = {};
    for (int i = 0; i < 7; ++i) dac[i][2] = static_cast<std::uint8_t>(9 * i);
    const int pitch_pixels = pc_screen_width + 3;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch_pixels) * pc_screen_height, 0xDEADBEEFu);
    screen_pixels(Screen{indices.data(), dac, 0x13}, PixelPacking{}, out.data(), pitch_pixels * 4);
    for (int y = 0; y < pc_screen_height; ++y)
        for (int x = 0; x < pitch_pixels; ++x) {
            std::uint32_t got = out[static_cast<std::size_t>(y) * pitch_pixels + x];
            std::uint32_t want = 0xDEADBEEFu;
            if (x < pc_screen_width) want = 0xFF000000u | widen_dac_component(dac[indices[y * pc_screen_width + x]][2]);
            ASSERT_EQ(got, want) << x << "," << y;
        }
}

}   // namespace
