// The colour a texture shows from afar: the mean of its pixels' colours
// through the palette registers as they are now (after the track's load),
// each component widened to 8 bits as a display shows it. The plan of
// --map and the editor's plan draw each wall in it.
#pragma once
#include <cstdint>

#include "common/records.h"

struct TextureRgb {
    std::uint8_t r, g, b;
};

TextureRgb mean_texture_colour(const Texture& texture);
