// The VGA's default 256-colour palette, as the mode 13h switch loads it.
#pragma once
#include <cstdint>

extern const std::uint8_t vga_default_palette[256][3];
