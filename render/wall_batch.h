// One set of walls laid out for testing a ray against all of them (the
// search itself is in render/ray_search.h): the sloped walls (x2 - x1 != 0)
// and the upright ones apart, each in wall order, what the ray test reads
// of them in arrays of their own, rounded up to 8 lanes with lanes that
// always miss; the sloped walls' slopes hashed, so that the few walls
// parallel to a ray are found without testing them all; and the walls split
// by side for the rays of one origin.
#pragma once

#include "assets/track.h"
#include "common/records.h"

// The most walls a batch holds: every wall of a track within the original's
// limits (the game's steps search larger tracks wall by wall).
constexpr int wall_batch_capacity = 200;
static_assert(wall_batch_capacity >= original_wall_limit, "a batch holds every wall of the original's tracks");
constexpr int wall_batch_room = wall_batch_capacity + 8;   // with lanes that always miss
// The slopes' hash: a power of two with room to spare, indices that fit a short.
constexpr int wall_batch_slope_bits = 9;
constexpr int wall_batch_slope_slots = 1 << wall_batch_slope_bits;
static_assert(wall_batch_slope_slots >= 2 * wall_batch_capacity, "the slopes' hash has room to spare");
static_assert(wall_batch_capacity <= 32767, "slope slots hold a short");

// What the kernels read: sloped and upright walls in wall order, each list
// rounded up to 8 lanes with lanes that always miss.
struct WallLanes {
    int sloped, upright;              // walls of each kind
    int sloped_lanes, upright_lanes;  // lanes of each kind
    alignas(32) double s_x1[wall_batch_room];
    alignas(32) double s_extent[wall_batch_room];   // x2 - x1
    alignas(32) double s_slope[wall_batch_room];
    alignas(32) double s_intercept[wall_batch_room];
    alignas(32) double u_x1[wall_batch_room];
    alignas(32) double u_low[wall_batch_room];      // the span test's bounds of y1, y2:
    alignas(32) double u_high[wall_batch_room];     // +inf and -inf when nothing passes
    int s_wall[wall_batch_room], u_wall[wall_batch_room];   // the wall each lane holds
};

struct WallBatch {
    bool built;                       // false in a zero-initialised batch
    int count;                        // walls held, 0 to wall_batch_capacity
    Wall walls[wall_batch_capacity];  // a copy of them, as given
    WallLanes lanes;                  // all of them
    // For a ray in the band: the span test's bounds of the sloped walls' x1, x2.
    alignas(32) double s_x_low[wall_batch_room];
    alignas(32) double s_x_high[wall_batch_room];
    // For splitting by side: how far from 0 the finite walls reach in x
    // (-1 when some wall is not finite or reaches beyond wall_batch_far).
    double reach;
    // The sloped walls by slope (NaN left out), ties in wall order, and a
    // hash of each slope's first entry (-1 for an empty slot).
    int slopes;
    double by_slope[wall_batch_capacity];
    int by_slope_wall[wall_batch_capacity];
    short slope_slot[wall_batch_slope_slots];
};

// Beyond this in x the side split keeps every wall.
constexpr double wall_batch_far = 0x1p500;

// Makes batch hold walls 0 to count - 1 (count limited to 0 to
// wall_batch_capacity), rebuilding only when they differ in any bit from
// what it holds. Start from a zero-initialised batch.
void refresh_wall_batch(WallBatch* batch, const Wall* walls, int count);

// The first entry of by_slope equal to slope (-0.0 and 0.0 alike), or -1
// when no sloped wall has it; its equals follow it, in wall order.
int first_of_slope(const WallBatch* batch, double slope);

// The walls of a batch split by side for the rays of one origin x (the
// view's camera): a ray with dx > 0 never passes check_intersect's in-front
// test on a wall lying wholly at lower x than the origin, and one with
// dx < 0 never on a wall wholly at higher x, once the wall is farther than
// rounding could carry the crossing (2^-20 here; the search checks per ray
// that its own margin is smaller). So each side leaves those walls out.
struct WallSides {
    const WallBatch* batch;
    double x;
    WallLanes right, left;   // for rays with dx > 0, with dx < 0
};
void split_wall_batch(const WallBatch* batch, double x, WallSides* sides);

// Where the ray met wall (a wall the search chose for it): the point
// check_intersect leaves in hit for it, bit for bit.
Point batch_hit_point(const WallBatch* batch, double x, double y, double dx, double dy, int wall);
