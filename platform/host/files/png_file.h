// 8-bit indexed PNG files of a picture, the palette the DAC's entries
// widened to 8 bits a component (widen_dac_component); and 24-bit RGB ones
// of pictures drawn outside the palette (a track's plan).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files/atomic_file.h"
#include "platform/host/present/picture.h"

// Writes the picture with the given DAC; false with a message naming the
// file when it cannot be written; the file is whole or absent
// (atomic_file.h).
bool write_screen_png(const std::string& path, const Picture& picture, const std::uint8_t (*dac)[3],
                      std::string& error);
// The same into a file opened and not yet named (screenshot.h names it);
// on a failure the file is discarded.
bool write_screen_png_into(AtomicFile& file, const Picture& picture, const std::uint8_t (*dac)[3],
                           std::string& error);

// rgb holds width x height pixels, three bytes each, rows from the top;
// otherwise as write_screen_png.
bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error);
