// The console's 8x8 font: glyphs for printable ASCII (32 to 126), eight
// rows each, top row first, bit 7 the leftmost pixel.
#pragma once
#include <cstdint>

extern const std::uint8_t font8x8[95][8];
