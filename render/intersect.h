// Plane geometry on the track's plan: distances, and where a ray (origin
// x, y; direction dx, dy, never normalised) crosses one wall segment.
//
// check_intersect returns the squared distance from the origin to the
// crossing, or exactly -1.0 for a miss. A ray with -0.001 <= dx <= 0.001 is
// taken as the line x = x. The wall's slope and intercept are read only when
// x2 != x1. hit receives the crossing; some misses leave it untouched, some
// leave the rejected candidate in it, so read it only after a hit.
#pragma once

#include "common/records.h"

double distance(double x1, double y1, double x2, double y2);
double distance_squared(double* x1, double* y1, double* x2, double* y2);
double check_intersect(double x, double y, double dx, double dy, Wall* wall, Point* hit);

// --- Many walls against one ray --------------------------------------------
//
// The view and the probes test one ray against every wall and keep the
// nearest hit. A WallBatch holds one set of walls laid out for that search:
// the sloped walls (x2 - x1 != 0) and the upright ones apart, each in wall
// order, what the ray test reads of them in arrays of their own, and the
// sloped walls' slopes hashed, so that the few walls parallel to a ray are
// found without testing them all. nearest_in_batch then gives bit for bit
// what the loop of check_intersect over the walls gives: per wall the same
// IEEE operations in the same order, the same divisions; only what is the
// same for every wall (dy / dx, y - mr * x) or for every ray (the upright
// test of x2 - x1, the span bounds) is worked out once. Walls lying on a
// ray's own line, upright walls on a ray in the 0.001 band, and rays with
// a coordinate that is not finite go through check_intersect itself.
constexpr int wall_batch_capacity = 200;
constexpr int wall_batch_room = wall_batch_capacity + 8;   // with lanes that always miss
constexpr int wall_batch_slope_slots = 512;                // a hash of the slopes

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
    // (-1 when some wall is not finite or reaches beyond 2^500).
    double reach;
    // The sloped walls by slope (NaN left out), ties in wall order, and a
    // hash of each slope's first entry (-1 for an empty slot).
    int slopes;
    double by_slope[wall_batch_capacity];
    int by_slope_wall[wall_batch_capacity];
    short slope_slot[wall_batch_slope_slots];
};

// Makes batch hold walls 0 to count - 1 (count limited to 0 to
// wall_batch_capacity), rebuilding only when they differ in any bit from
// what it holds. Start from a zero-initialised batch.
void refresh_wall_batch(WallBatch* batch, const Wall* walls, int count);

// What the loop
//     for every wall j: d = check_intersect(x, y, dx, dy, wall j, scratch);
//                       if (d > above && d < nearest) { nearest = d; wall = j; }
// leaves, nearest starting at start (a finite number) and wall at -1: the
// smallest d above `above` and below start, and the lowest-numbered wall
// that gives it. The hit point is check_intersect's for that wall.
struct BatchHit {
    double nearest;
    int wall;
};
BatchHit nearest_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above,
                          double start);

// The walls of a batch split by side for the rays of one origin x (the
// view's camera): a ray with dx > 0 never passes check_intersect's in-front
// test on a wall lying wholly at lower x than the origin, and one with
// dx < 0 never on a wall wholly at higher x, once the wall is farther than
// rounding could carry the crossing (2^-20 here, and the search checks per
// ray that its own margin is smaller). So each side leaves those walls out.
struct WallSides {
    const WallBatch* batch;
    double x;
    WallLanes right, left;   // for rays with dx > 0, with dx < 0
};
void split_wall_batch(const WallBatch* batch, double x, WallSides* sides);

// nearest_in_batch for a ray from (sides->x, y), through the side's walls
// when that is safe for the ray, else through all of them; the same result.
BatchHit nearest_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start);

// Where the ray met wall (a wall that nearest_in_batch chose for it): the
// point check_intersect leaves in hit for it, bit for bit.
Point batch_hit_point(const WallBatch* batch, double x, double y, double dx, double dy, int wall);

// The same searches by a chosen kernel, for tests and benchmarks: portable
// C++, SSE2 (two walls at a time) or AVX2 (four). The others take AVX2
// when the processor has it, else SSE2.
enum class RayKernel { portable, sse2, avx2 };
bool ray_kernel_available(RayKernel kernel);
RayKernel chosen_ray_kernel();
const char* ray_kernel_name(RayKernel kernel);
BatchHit nearest_in_batch_with(RayKernel kernel, const WallBatch* batch, double x, double y, double dx,
                               double dy, double above, double start);
BatchHit nearest_by_side_with(RayKernel kernel, const WallSides* sides, double y, double dx, double dy,
                              double above, double start);
