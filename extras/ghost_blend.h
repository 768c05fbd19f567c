// The ghost's look: each pixel of its sprite drawn as a blend, half the
// picture below and half the sprite's colour taken halfway toward a pale
// cyan, with an outline of that cyan round it, so it reads as a see-through
// hoverpad at any detail and distance.
// The picture is palette indices, so a blend is the palette entry nearest
// the mixed colour, among the game's colour cube (entries 31 to 246, which
// every picture it loads is made of): a 256 x 256 table made once for a
// DAC, and again only when the DAC changes.
#pragma once
#include <cstdint>
#include <vector>

// The tint, 6 bits a component as the DAC holds them.
constexpr std::uint8_t ghost_tint[3] = {40, 63, 63};

class GhostBlend {
public:
    // Makes the table for this DAC unless it is the one made last.
    void prepare(const std::uint8_t (*dac)[3]);
    // The index shown for a sprite pixel `sprite` over a picture pixel `below`.
    std::uint8_t at(std::uint8_t below, std::uint8_t sprite) const {
        return table_[static_cast<std::size_t>(below) << 8 | sprite];
    }
    // The index of the outline drawn round it: the cube's entry nearest the tint.
    std::uint8_t outline() const { return outline_; }

private:
    std::vector<std::uint8_t> table_;
    std::uint8_t dac_[256][3] = {};
    std::uint8_t outline_ = 0;
};

// The entry of the colour cube nearest (r, g, b), in quarters of the DAC's
// units (0 to 252); the lowest index among equals.
std::uint8_t nearest_cube_entry(const std::uint8_t (*dac)[3], int r4, int g4, int b4);
