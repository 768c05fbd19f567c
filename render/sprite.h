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
void draw_scaled_texmap(Texture* sprite, Camera* camera, double x, double y, double drop, double scale,
                        double* depth_row);

// Where a billboard falls: its whole w columns from x0 and hh rows from y0,
// before clipping, and its depth along the view.
struct SpritePlace {
    int x0, y0, w, hh;
    double z;
};

// The game's placement of the billboard (its 16-bit sizes and offsets);
// false where it draws nothing.
bool place_scaled_texmap(const Texture* sprite, const Camera* camera, double x, double y, double drop, double scale,
                         SpritePlace* place);

// A picture to draw a billboard into, each column's depth beside it.
// every_other leaves every other pixel, as a chessboard ((row + column)
// odd), to what is below: a sprite that looks translucent.
struct SpritePicture {
    std::uint8_t* pixels;
    int width, height;
    const double* depth_row;
    bool every_other;
};

// The billboard's pixels at `place`, clipped to the picture, in the columns
// whose depth is greater than place.z: screen column i of the billboard
// shows source column 0 for i = 0 and (i W - 1) / w after, row j source row
// 0, then (j H - 1) / hh; as the game's stepping loops reach them
// (render/sprite_stepped.h), here by rows, a source row worked out once for
// all the screen rows that show it.
void draw_sprite_at(const SpritePicture& picture, const Texture* sprite, const SpritePlace& place);
