// 8-bit indexed PNG files of the screen: the DAC's 6-bit components widened
// to 8 bits as (v << 2) | (v >> 4), the way a VGA's output is usually shown.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/picture.h"

// Writes the picture with the given DAC; false with a message naming the
// file when it cannot be written; the file is whole or absent
// (atomic_file.h).
bool write_screen_png(const std::string& path, const Picture& picture, const std::uint8_t (*dac)[3],
                      std::string& error);

// Widens one 6-bit DAC component to 8 bits.
inline std::uint8_t widen_dac_component(std::uint8_t v) {
    return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}
