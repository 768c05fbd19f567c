// The nearest wall of one ray through a WallBatch (render/wall_batch.h):
// bit for bit what the loop of check_intersect over the walls
// (render/wall_by_wall.h) gives, per wall the same IEEE operations in the
// same order, the same divisions; only what is the same for every wall
// (dy / dx, y - mr * x) or for every ray (the upright test of x2 - x1, the
// span bounds) is worked out once. Walls lying on a ray's own line, upright
// walls on a ray in the 0.001 band, and rays with a coordinate that is not
// finite go through check_intersect itself.
//
// A kernel tests a sloped ray against the lanes: portable C++, SSE2 (two
// walls at a time) or AVX2 (four); the reference is the wall-by-wall loop
// itself. The game's searches take the fastest kernel the processor has,
// or the one HOVERPAD_RAY_KERNEL names.
#pragma once

#include "render/wall_batch.h"
#include "render/wall_by_wall.h"

// What the loop
//     for every wall j: d = check_intersect(x, y, dx, dy, wall j, scratch);
//                       if (d > above && d < nearest) { nearest = d; wall = j; }
// leaves, nearest starting at start (a finite number) and wall at -1: the
// smallest d above `above` and below start, and the lowest-numbered wall
// that gives it. The hit point is batch_hit_point's for that wall.
struct BatchHit {
    double nearest;
    int wall;
};
BatchHit nearest_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above, double start);

// nearest_in_batch for a ray from (sides->x, y), through the side's walls
// when that is safe for the ray, else through all of them; the same result.
BatchHit nearest_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start);

// Both searches with the hit point too (batch_hit_point's): what
// nearest_wall_by_wall gives for the batch's walls, bit for bit.
RayHit nearest_hit_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above,
                            double start);
RayHit nearest_hit_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start);

// grid: the game's searches go through the grid of the walls
// (render/wall_grid.h) and, where the grid cannot be exact, through the
// batch by the fastest kernel. automatic, the game's own choice, is
// whichever of the grid and the batch by the fastest kernel the view's rays
// are estimated to cost less through when the track is loaded
// (render/search_cost.h). For a batch search alone, both are the fastest
// kernel. grid_from_walls: the wall count above which the wide view of the
// extras takes the game's search rather than the batch split by side.
enum class RayKernel { automatic, grid, reference, portable, sse2, avx2 };
constexpr RayKernel ray_kernels[] = {RayKernel::automatic, RayKernel::grid, RayKernel::reference,
                                     RayKernel::portable,  RayKernel::sse2, RayKernel::avx2};
constexpr int grid_from_walls = 256;
bool ray_kernel_available(RayKernel kernel);
const char* ray_kernel_name(RayKernel kernel);   // "auto", "grid", "reference", "portable", "sse2", "avx2"

// The kernel the game's searches take: automatic, until HOVERPAD_RAY_KERNEL
// names another or choose_ray_kernel (for benchmarks) an available one.
RayKernel chosen_ray_kernel();
void choose_ray_kernel(RayKernel kernel);
// Reads HOVERPAD_RAY_KERNEL and, when it is set and not empty, makes the
// kernel it names the chosen one. Returns null, or a line saying what is
// wrong when the value names no kernel or one this processor does not run
// (the chosen kernel is then left as it was).
const char* choose_ray_kernel_from_environment();

// The same searches by a given kernel (one that is available), for tests
// and benchmarks.
BatchHit nearest_in_batch_with(RayKernel kernel, const WallBatch* batch, double x, double y, double dx, double dy,
                               double above, double start);
BatchHit nearest_by_side_with(RayKernel kernel, const WallSides* sides, double y, double dx, double dy, double above,
                              double start);
