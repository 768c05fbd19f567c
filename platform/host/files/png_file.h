// 8-bit indexed PNG files of a picture, the palette the DAC's entries
// widened to 8 bits a component (widen_dac_component); and 24-bit RGB ones
// of pictures drawn outside the palette (a track's plan).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/files/atomic_file.h"
#include "platform/host/present/picture.h"

// The deflate levels a PNG may be written at: zlib's, 1 the fastest, 9 the
// smallest, its default 6 (what screenshots are written at); and the quick
// deflate of runs and rows (row_deflate.h), what --dump writes unless a
// level of zlib's is asked for.
constexpr int png_fastest_level = 1, png_smallest_level = 9, png_default_level = 6, png_quick_level = 0;

// The bytes of a PNG file of the picture with the given DAC, deflated at
// level (png_quick_level or one of zlib's). Safe on any thread: nothing is shared between calls. false, with
// why (no file named), when they cannot be made (no memory, or no libpng).
bool encode_screen_png(const Picture& picture, const std::uint8_t (*dac)[3], int level, std::vector<std::uint8_t>& png,
                       std::string& why);
// Writes the picture, at the default level, into a file opened and not yet
// named (screenshot.h names it); false with a message naming the file, and
// the file discarded, when it cannot be written.
bool write_screen_png_into(AtomicFile& file, const Picture& picture, const std::uint8_t (*dac)[3], std::string& error);

// rgb holds width x height pixels, three bytes each, rows from the top;
// the file is whole or absent (atomic_file.h), a message naming it when it
// cannot be written.
bool write_rgb_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
                   std::string& error);
