// The palette registers: write one, read one back, and find the register
// whose colour is nearest to a wanted one (sum of the component differences,
// lowest number on ties). The palette lives in the DAC; nothing is kept here.
#pragma once
#include <cstdint>

#include "common/records.h"

void Set_Palette_Register(std::int16_t index, const Colour* rgb);
void Get_Palette_Register(std::int16_t index, Colour* rgb);
std::uint8_t closest_colour(Colour rgb);
