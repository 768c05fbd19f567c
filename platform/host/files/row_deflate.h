// A quick deflate of an indexed picture for PNG files: the zlib stream of its
// rows, each behind PNG's filter byte 0 (none), as one block of dynamic
// Huffman codes whose matches are runs of one index (distance 1) and
// stretches of the row above (distance width + 1). The game's pictures are
// mostly runs (sky, ground, a wall's column) and rows like the one above;
// finding only those takes a fraction of zlib's search, for larger files.
#pragma once
#include <cstdint>
#include <vector>

// Replaces out with the zlib stream (header, block, Adler-32) of the height
// rows of width pixels, stride bytes apart (width, height >= 1).
void deflate_rows(const std::uint8_t* pixels, int width, int height, long stride, std::vector<std::uint8_t>& out);
