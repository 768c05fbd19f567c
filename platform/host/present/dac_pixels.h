// The screen's colours as a display shows them: each 6-bit DAC component
// widened to 8 bits as (v << 2) | (v >> 4), so 63 is 255 and 0 is 0; and
// packed into 32-bit pixels, a byte a component, the fourth byte 0xFF.
// The one conversion behind the window, the scaler, PNG files and benchmarks.
#pragma once
#include <cstdint>

#include "platform/host/present/picture.h"
#include "platform/pc/host.h"

inline std::uint8_t widen_dac_component(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Where a 32-bit pixel keeps its 8-bit components; the fourth byte is 0xFF.
struct PixelPacking {
    int red_shift = 16, green_shift = 8, blue_shift = 0;   // XRGB8888 / ARGB8888
};

// The packing for a 32-bit pixel with these component masks, or false when
// a component is not one whole byte of its own.
bool pixel_packing_for_masks(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask,
                             PixelPacking& packing);

// The pixel of each of the 256 DAC entries.
void dac_pixels(const std::uint8_t (*dac)[3], const PixelPacking& packing, std::uint32_t out[256]);

// The whole screen through the DAC: pc_screen_height rows of pc_screen_width
// pixels from dest on, pitch bytes from one row to the next.
void screen_pixels(const Screen& screen, const PixelPacking& packing, void* dest, int pitch);
// A picture of any size the same way.
void picture_pixels(const Picture& picture, const std::uint8_t (*dac)[3], const PixelPacking& packing, void* dest,
                    int pitch);
