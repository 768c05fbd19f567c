// A picture drawn column by column, each column's rows one after another
// (the wide view's strips then write whole runs of bytes, not a byte a
// row), and turned into the rows-first picture the hosts show.
#pragma once
#include <cstdint>

// rows[r * width + c] = columns[c * height + r] for every column c < width
// and row r < height; the two blocks do not overlap.
void transpose_columns(const std::uint8_t* columns, int width, int height, std::uint8_t* rows);
