// The PCX loader: reads a 320x200, 8-bit, one-plane, run-length coded PCX
// picture into the off-screen frame (double_buffer). The header is skipped
// unread; the palette is the file's last 768 bytes.
//   mode 1: the file's pixel values; then its palette goes into registers 0-255.
//   mode 2: each value is remapped to the register nearest its palette colour.
//   other:  the file's pixel values, the registers untouched.
// Returns 1 when the file was read, 0 when it could not be opened (a missing
// file, a directory) or is too short to hold a header and a palette; then a
// one-line message naming it is printed and neither frame nor palette change.
// Bytes past the end of the file read as 255.
#pragma once
#include <cstdint>

// Header plus palette: the least a file must hold for its seeks to make sense.
constexpr long pcx_header_size = 128;
constexpr long pcx_palette_size = 768;

std::int16_t PCX_LoadandShow(const char* filename, std::int16_t mode);
