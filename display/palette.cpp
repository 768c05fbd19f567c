#include "display/palette.h"

#include <cstdlib>

#include "platform/pc/pc.h"

void Set_Palette_Register(std::int16_t index, const Colour* rgb) {
    pc_set_dac_mask(0xFF);
    pc_select_dac_write(static_cast<std::uint8_t>(index & 0xFF));
    pc_write_dac_data(rgb->red);
    pc_write_dac_data(rgb->green);
    pc_write_dac_data(rgb->blue);
}

void Get_Palette_Register(std::int16_t index, Colour* rgb) {
    pc_set_dac_mask(0xFF);
    pc_select_dac_read(static_cast<std::uint8_t>(index & 0xFF));
    rgb->red = pc_read_dac_data();
    rgb->green = pc_read_dac_data();
    rgb->blue = pc_read_dac_data();
}

// Reads every register afresh on each call: the registers are the truth.
std::uint8_t closest_colour(Colour rgb) {
    std::uint8_t best = 0;
    int best_distance = 0;
    for (int i = 0; i < 256; ++i) {
        Colour c;
        Get_Palette_Register(static_cast<std::int16_t>(i), &c);
        int d = std::abs(c.red - rgb.red) + std::abs(c.green - rgb.green) + std::abs(c.blue - rgb.blue);
        if (i == 0 || d < best_distance) {
            best = static_cast<std::uint8_t>(i);
            best_distance = d;
        }
    }
    return best;
}

void read_palette_registers(PaletteRegisters* registers) {
    for (int i = 0; i < 256; ++i) {
        Colour c;
        Get_Palette_Register(static_cast<std::int16_t>(i), &c);
        registers->red[i] = c.red;
        registers->green[i] = c.green;
        registers->blue[i] = c.blue;
    }
}

// Every register's sum first, then the least of them, then the first
// register with that sum: the lowest number on ties, as the loop's strict <.
std::uint8_t closest_colour_in(const PaletteRegisters& registers, Colour rgb) {
    std::int16_t d[256];   // at most 3 x 255
    for (int i = 0; i < 256; ++i)
        d[i] =
            static_cast<std::int16_t>(std::abs(registers.red[i] - rgb.red) + std::abs(registers.green[i] - rgb.green) +
                                      std::abs(registers.blue[i] - rgb.blue));
    std::int16_t least = d[0];
    for (int i = 1; i < 256; ++i) least = d[i] < least ? d[i] : least;
    int best = 0;
    while (d[best] != least) ++best;
    return static_cast<std::uint8_t>(best);
}
