// One screen column of a wall: texture column tex_column of the wall's
// texture, stretched or shrunk to 2 * half_height rows centred on the
// horizon (rows 100 - half_height to 99 + half_height), clipped to the
// frame's rows. Every texture byte is copied, 0 included. A half height of 0
// or less draws nothing; so does a column outside 0..319 or a texture column
// outside the texture.
//
// Strip row k shows texture row 0 for k = 0 and (k * H - 1) / (2 h) after:
// what the game's stepping loop (render/wall_strip_stepped.h) reaches, here
// by quotient and remainder, a run of rows a texel. The loop's 16-bit
// accumulator wraps only for strips within a texture's height of 32767 rows;
// those are drawn by the loop itself. The strips of the half heights a view
// makes (1 to 299) go by tables of texture rows, one per texture size
// (up to 16 sizes) and half height, made when first drawn.
#pragma once
#include <cstdint>

#include "common/records.h"

void vertical_texture(std::int16_t column, std::int16_t half_height, Wall* wall, std::int16_t tex_column);

// The same strip in any picture: `horizon` rows above the horizon and as
// many below, row r of the column at column_top + r * stride. Returns how
// many rows it drew on each side of the horizon (0 when nothing): rows
// horizon - that to horizon - 1 + that.
int texture_strip(std::uint8_t* column_top, long stride, int horizon, int half_height, const Texture* tex,
                  int tex_column);

// The same strip down a column-major column (rows one byte apart) that has
// column_strip_spill bytes to spare after the strip's last row: a run of a
// texel is written 16 bytes at a time, and what spills past it is written
// over by the next run, or by the caller afterwards. The rows above the
// strip are never touched.
constexpr int column_strip_spill = 15;
int texture_strip_column(std::uint8_t* column_top, int horizon, int half_height, const Texture* tex, int tex_column);

// Forgets the tables: the next strips make them again.
void clear_strip_tables();
