// The view step's parts that others measure against: the nearest-wall
// search of one ray and the reduction of a distance along a wall to one
// texture repeat. view_step and motion_step themselves are declared in
// game/game.h; they search through a WallBatch (render/ray_search.h), and
// the plain wall-by-wall steps below are what they are held to, bit for bit.
#pragma once
#include <cstdint>

#include "game/game.h"
#include "render/ray_search.h"
#include "render/wall_by_wall.h"

// The chosen wall of one view ray, wall by wall: nearest is the squared
// distance (1000000.0 when no wall was chosen), wall its index or -1, hit
// where the ray met it. Hits at a squared distance of 1.1 or less do not
// count; on equal distances the lower-numbered wall stays chosen.
RayHit nearest_wall(const Game* game, double x, double y, double dx, double dy);

// The same search through a batch of the same walls: the same result, bit
// for bit, the hit being check_intersect's for the chosen wall.
RayHit nearest_wall_fast(const WallBatch* batch, double x, double y, double dx, double dy);

// Lays game's walls 0 to num_walls - 1 out for the fast search, as a grid
// (render/wall_grid.h) and as a batch: once, when the track is loaded, and
// again whenever the walls change (the searches lay them out anew by
// themselves only when the walls' array or their count differs).
void index_game_walls(const Game* game);

// Whether the game's searches go through the grid (HOVERPAD_RAY_KERNEL=grid,
// or auto where the grid's view rays were estimated the cheaper when the
// walls were laid out: render/search_cost.h) rather than the batch.
bool game_search_through_grid();

// The batch of game's walls, shared by the view step and the probes.
const WallBatch* game_wall_batch(const Game* game);

// The nearest wall of one ray as the wall-by-wall loop finds it (d above
// `above` and below start, the lower-numbered wall on a tie), with
// check_intersect's hit point: through the grid where it is exact and the
// batch elsewhere, or, when HOVERPAD_RAY_KERNEL names a batch kernel or the
// reference, through the batch by that kernel.
RayHit nearest_wall_searched(const Game* game, double x, double y, double dx, double dy, double above, double start);

// The view step and the motion step with every ray tested wall by wall with
// check_intersect: the definition, kept for the tests and the benchmarks.
void view_step_reference(Game* game);
void motion_step_reference(Game* game);

// s brought into [0, 3.0) as subtracting 3.0 while s >= 3.0 would leave it,
// without the loop. NaN stays NaN; an s for which that loop never ends
// (beyond 2^55, or infinite) gives its exact remainder, 0.0 for infinity.
double along_wall_repeat(double s);

// Texture column of a hit s along the wall from its first end point, for a
// texture width pixels wide: the texture is laid once every 3.0 plan units.
std::int16_t texture_column(std::int16_t width, double s);

// Hoverpad frame 0 to 4 for a turn rate.
std::int16_t hoverpad_frame(double turn_rate);
