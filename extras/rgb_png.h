// 24-bit RGB PNG files, written whole or not at all (atomic_file.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// rgb holds width x height pixels, three bytes each, rows from the top.
// False with a message naming the file when it cannot be written; then
// nothing is left under either name.
bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error);
