// The game's view step drawn again, sharper and wider, into a picture of its
// own: detail N casts N x 320 rays 0.2 / N degrees apart and draws N x 200
// rows, the hoverpad scaled N times with square texels; `side` more columns
// at the same step on each side widen the field of view. The same search,
// the same arithmetic in the same order: at detail 1 with no side columns
// the picture is the game's frame, bit for bit. It reads the game and the
// player it is given and changes nothing of either.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/game.h"
#include "render/sprite.h"

struct WallSides;

// Columns the wide view draws at a time: four of the column-major turn's
// blocks of 16, so that each row of a band is a whole cache line.
constexpr int wide_band = 64;

struct WideView {
    int detail = 0, side = 0;
    int width = 0, height = 0;   // 320 detail + 2 side, 200 detail
    std::vector<std::uint8_t> pixels;   // width x height palette indices
    std::vector<double> depth_row;   // width entries, as the game's
    std::vector<double> column_cosine;   // cos of each column's angle from the axis
    std::shared_ptr<WallSides> sides;   // the walls split by side for the camera
    std::vector<std::uint8_t> columns;   // a band of wide_band columns drawn column by column
    // Each band's rows that hold sky, [0, sky_rows), and ground,
    // [ground_from, height), in pixels as the last picture left them.
    std::vector<int> sky_rows, ground_from;
    bool rays_made = false;   // each column's ray direction for rays_heading
    double rays_heading = 0.0;
    std::vector<double> ray_dx, ray_dy;
};

// A picture to draw a billboard into: columns at the wide view's step for
// detail and side, with each column's depth. every_other leaves every other
// pixel, as a chessboard, to what is below: a sprite that looks translucent.
struct SpriteTarget {
    std::uint8_t* pixels;
    int width, height, detail, side;
    const double* depth_row;
    bool every_other;
};

// The game's billboard (draw_scaled_texmap) at plan point (x, y) seen from
// the camera, with the target's centre column, horizon and column scale,
// hidden where the depth row is nearer, clipped to the picture. Where it
// drew (the billboard's place, before clipping) goes in *drawn when given;
// false where it draws nothing.
bool draw_wide_sprite(const SpriteTarget& target, const Texture* sprite, const Camera* camera, double x, double y,
                      double drop, double scale, SpritePlace* drawn = nullptr);

// Where that billboard falls in the target (draw_sprite_at draws it there);
// false where it draws nothing.
bool wide_sprite_place(const SpriteTarget& target, const Texture* sprite, const Camera* camera, double x, double y,
                       double drop, double scale, SpritePlace* place);

// Sizes the picture for detail 1 to 8 and side columns 0 and up.
void size_wide_view(WideView* view, int detail, int side);

// The frame the game's view step would draw with the player at `player`,
// sky and ground included.
void draw_wide_view(WideView* view, const Game* game, const Player& player);

// The side columns that fill a display with room for `shape` columns a row
// at detail N, kept within 88 degrees of the view's axis.
int side_columns(double shape, int detail);
