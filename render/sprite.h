// Sprites: Textures whose colour 0 is transparent, drawn into the frame.
//
// draw_texmap copies one unscaled with its top-left corner at column x,
// row y. It does not clip: a sprite that does not lie wholly inside the
// frame is not drawn at all.
//
// draw_scaled_texmap draws one as a billboard standing at plan point (x, y)
// seen from the camera: scale / d times its size at distance d, its centre
// drop / d rows below the horizon, and only in the columns whose depth_row
// entry is greater than its own depth along the view. Behind the camera, too
// far to the side, nearer than 0.5 or off the screen it draws nothing.
#pragma once
#include <cstdint>

#include "common/records.h"

void draw_texmap(Texture* sprite, std::int16_t x, std::int16_t y);

// How draw_scaled_texmap sees plan point (x, y) from the camera: d its
// distance, c the cosine of its angle from the heading (at most 1), s
// positive when it lies to the right. Drawn only when c >= 0.1 and d >= 0.5.
struct SpriteSight {
    double d, c, s;
};
SpriteSight sprite_sight(const Camera* camera, double x, double y);
void draw_scaled_texmap(Texture* sprite, Camera* camera, double x, double y, double drop,
                        double scale, double* depth_row);
