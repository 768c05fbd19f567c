// A picture drawn column by column, each column's rows one after another
// (the wide view's strips then write whole runs of bytes, not a byte a
// row), and turned into the rows-first picture the hosts show. The wide
// view draws a band of a few columns at a time, so that the band is still
// in the processor's cache when it is turned.
#pragma once
#include <cstdint>

// rows[r * stride + c] = columns[c * height + r] for every column c < width
// and row r0 <= r < r1; the two blocks do not overlap.
void transpose_columns(const std::uint8_t* columns, int width, int height, std::uint8_t* rows, long stride, int r0,
                       int r1);

// rows[r * stride + c] = v for every column c < width and row r0 <= r < r1.
void fill_rows(std::uint8_t* rows, int width, long stride, int r0, int r1, std::uint8_t v);
