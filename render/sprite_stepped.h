// The billboard's pixels as the game steps them, column by column and row
// by row, an accumulator each: the definition draw_sprite_at
// (render/sprite.h) is held to, bit for bit, kept for the tests and for the
// billboards whose 16-bit accumulators would wrap.
#pragma once

#include "common/records.h"
#include "render/sprite.h"

// The game's loops, their accumulators 16 bits as the game has them, in
// double_buffer with depth_row.
void draw_texmap_place_stepped(const Texture* sprite, const SpritePlace& place, const double* depth_row);

// draw_scaled_texmap with those loops: the game's billboard as written.
void draw_scaled_texmap_stepped(Texture* sprite, Camera* camera, double x, double y, double drop, double scale,
                                double* depth_row);

// The same loops in any picture, their accumulators whole ints.
void draw_sprite_at_stepped(const SpritePicture& picture, const Texture* sprite, const SpritePlace& place);
