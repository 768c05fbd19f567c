// The view step's parts that others measure against: the nearest-wall
// search of one ray and the reduction of a distance along a wall to one
// texture repeat. view_step itself is declared in game/game.h.
#pragma once
#include <cstdint>

#include "game/game.h"

// The chosen wall of one ray: nearest is the squared distance (1000000.0
// when no wall was chosen), wall its index or -1, hit where the ray met it.
// Hits at a squared distance of 1.1 or less do not count; on equal
// distances the lower-numbered wall stays chosen.
struct RayHit {
    double nearest;
    int wall;
    Point hit;
};
RayHit nearest_wall(const Game* game, double x, double y, double dx, double dy);

// s brought into [0, 3.0) as subtracting 3.0 while s >= 3.0 would leave it,
// without the loop. NaN stays NaN; an s for which that loop never ends
// (beyond 2^55, or infinite) gives its exact remainder, 0.0 for infinity.
double along_wall_repeat(double s);

// Texture column of a hit s along the wall from its first end point, for a
// texture width pixels wide: the texture is laid once every 3.0 plan units.
std::int16_t texture_column(std::int16_t width, double s);

// Hoverpad frame 0 to 4 for a turn rate.
std::int16_t hoverpad_frame(double turn_rate);
