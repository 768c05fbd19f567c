/*
 * Converts palette indices to 32-bit pixels in whatever byte order the display's masks ask for.
 * The masks become shifts once; each picture then builds a table of 256 finished colours from its
 * DAC and looks its pixels up there, so a changed DAC takes effect with the next picture.
 */
#include "platform/host/present/dac_pixels.h"

namespace {

// Accepts a mask only if it is exactly one aligned byte: 0x00FF0000 gives 16, while 0 or a 5-bit
// mask such as 0xF800 is refused.
bool byte_shift(std::uint32_t mask, int& shift) {
    for (int s = 0; s < 32; s += 8)
        if (mask == 0xFFu << s) {
            shift = s;
            return true;
        }
    return false;
}

}   // namespace

bool pixel_packing_for_masks(std::uint32_t red_mask, std::uint32_t green_mask, std::uint32_t blue_mask,
                             PixelPacking& packing) {
    // Worked out in a local, so the caller's packing stays as it was on failure.
    PixelPacking p;
    if (!byte_shift(red_mask, p.red_shift) || !byte_shift(green_mask, p.green_shift) ||
        !byte_shift(blue_mask, p.blue_shift))
        return false;
    if (p.red_shift == p.green_shift || p.red_shift == p.blue_shift || p.green_shift == p.blue_shift) return false;
    packing = p;
    return true;
}

// The four byte shifts add up to 48, so 16, 8 and 0 leave 24. This needs three different byte
// shifts, as pixel_packing_for_masks ensures.
void dac_pixels(const std::uint8_t (*dac)[3], const PixelPacking& packing, std::uint32_t out[256]) {
    // The three shifts are three of 0, 8, 16, 24: the fourth byte is what is left.
    const int alpha_shift = 48 - packing.red_shift - packing.green_shift - packing.blue_shift;
    for (int i = 0; i < 256; ++i)
        out[i] = (std::uint32_t{widen_dac_component(dac[i][0])} << packing.red_shift) |
                 (std::uint32_t{widen_dac_component(dac[i][1])} << packing.green_shift) |
                 (std::uint32_t{widen_dac_component(dac[i][2])} << packing.blue_shift) | (0xFFu << alpha_shift);
}

void screen_pixels(const Screen& screen, const PixelPacking& packing, void* dest, int pitch) {
    picture_pixels(Picture{screen.pixels, pc_screen_width, pc_screen_height}, screen.dac, packing, dest, pitch);
}

void picture_pixels(const Picture& picture, const std::uint8_t (*dac)[3], const PixelPacking& packing, void* dest,
                    int pitch) {
    std::uint32_t colour[256];
    dac_pixels(dac, packing, colour);
    for (int y = 0; y < picture.height; ++y) {
        // The pitch counts bytes and may exceed the row's pixels, so the row is found through a
        // byte pointer; source rows follow one another without gaps.
        std::uint32_t* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dest) + static_cast<long>(y) * pitch);
        const std::uint8_t* from = picture.pixels + static_cast<long>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) row[x] = colour[from[x]];
    }
}
