// The wall strip as the game steps it, row by row: add the texture's height
// to an accumulator, and while it passes the strip's height take that off
// and move down a texture row. The definition the fast strips of
// render/wall_strip.h are held to, bit for bit, kept for the tests and for
// the strips whose 16-bit accumulator would wrap.
#pragma once
#include <cstdint>

#include "common/records.h"

// The game's vertical_texture, its accumulator 16 bits as the game has it.
void vertical_texture_stepped(std::int16_t column, std::int16_t half_height, Wall* wall, std::int16_t tex_column);

// texture_strip's loop: the accumulator a whole int (it never wraps).
int texture_strip_stepped(std::uint8_t* column_top, long stride, int horizon, int half_height, const Texture* tex,
                          int tex_column);
