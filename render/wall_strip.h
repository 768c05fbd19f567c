// One screen column of a wall: texture column tex_column of the wall's
// texture, stretched or shrunk to 2 * half_height rows centred on the
// horizon (rows 100 - half_height to 99 + half_height), clipped to the
// frame's rows. Every texture byte is copied, 0 included. A half height of 0
// or less draws nothing; so does a column outside 0..319 or a texture column
// outside the texture.
#pragma once
#include <cstdint>

#include "common/records.h"

void vertical_texture(std::int16_t column, std::int16_t half_height, Wall* wall,
                      std::int16_t tex_column);
