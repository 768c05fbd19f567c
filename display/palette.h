// The palette registers: write one, read one back, and find the register
// whose colour is nearest to a wanted one (sum of the component differences,
// lowest number on ties). The palette lives in the DAC; nothing is kept here.
// closest_colour reads all 256 registers on each call; to match many colours
// against registers that do not change meanwhile (a picture's 256), read
// them once with read_palette_registers and match with closest_colour_in:
// the same register, by the same sums in the same order.
#pragma once
#include <cstdint>

#include "common/records.h"

void Set_Palette_Register(std::int16_t index, const Colour* rgb);
void Get_Palette_Register(std::int16_t index, Colour* rgb);
std::uint8_t closest_colour(Colour rgb);

struct PaletteRegisters {   // a component a row, for matching all 256 at once
    std::uint8_t red[256], green[256], blue[256];
};
void read_palette_registers(PaletteRegisters* registers);
std::uint8_t closest_colour_in(const PaletteRegisters& registers, Colour rgb);
