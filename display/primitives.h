// Four drawing operations into the off-screen frame double_buffer: a pixel,
// a horizontal run, a filled box and a line. Coordinates are 16-bit signed,
// pixel (x, y) is byte y * 320 + x, and only the low byte of colour is
// written. Nothing is clipped: callers keep every pixel inside the frame.
//
// What a caller outside the frame gets: each byte's offset is computed as
// usual and a byte whose offset falls outside 0..63,999 is skipped, never
// written. A column beyond 319 therefore lands in the next row (or the one
// before for a negative column), as the offset says, but no write ever
// leaves the frame's 64,000 bytes. H_Line with x2 < x1 - 1 draws nothing.
#pragma once
#include <cstdint>

// Sets pixel (x, y).
void Plot_Pixel_Fast(std::int16_t x, std::int16_t y, std::int16_t colour);

// Columns first, then the row: the x2 - x1 + 1 pixels from (x1, y) to
// (x2, y), both ends included, as one block fill; x2 = x1 - 1 draws nothing.
void H_Line(std::int16_t x1, std::int16_t x2, std::int16_t y, std::int16_t colour);

// The rectangle with corners (x1, y1) and (x2, y2), all four edges
// included, one H_Line a row from top to bottom; corners in any order.
void drawfillbox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour);

// A line of single pixels from (x1, y1) towards (x2, y2), walking one byte
// offset. A mostly horizontal line (|dx| > |dy|) steps a row when the error
// exceeds dx and ends in column x2 but, when it climbs at all, one row short
// of y2; otherwise the line steps a column when the error exceeds 0 and
// ends exactly at (x2, y2). So the two directions of a line can differ.
void Bline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour);
