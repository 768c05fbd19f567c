// What the view's rays would cost through the wall grid and through the
// wall batch split by side, estimated from the rays of a few cameras: the
// grid's cells walked and walls tested, the batch's lanes on each ray's
// side, each weighed by what it costs here (measured by the benchmarks,
// ray_search/TRACK/grid and by_side). The game's `auto` takes the cheaper
// of the two when a track is loaded; both give the same rays.
#pragma once

#include "render/wall_batch.h"
#include "render/wall_grid.h"

struct SearchCost {
    double grid, batch;   // about nanoseconds a ray
};

// Whether auto takes the grid: estimated below the batch. By time (the
// timedemo, each search forced in turn on one processor) the grid was the
// faster where the estimate put it at up to about 0.9 of the batch (the
// default track 0.69, 11% faster; 300 walls 0.73, 25%), the two within 2%
// from there to about 1.2 (the 200-wall ring 1.02, the installed tracks),
// the batch faster on the circuit alone (1.42, 24%) and on one track at
// 1.07 (9%), while bench/tracks/big at 1.10 went 9% faster by the grid: the
// estimate does not tell those two apart. (A factor of 0.6, from
// instruction counts, where the batch's are fewer, left the grid's 11% and
// 25% to the batch.)
inline bool grid_pays(const SearchCost& cost) { return cost.grid < cost.batch; }

// The 320 view rays at headings 0, 90, 180 and 270 degrees of the start's
// camera (the player at 0, 1, the camera 3 behind) and of four cameras 8
// from it, where the drive begins. (Cameras beside walls spread over the
// track were tried: they stand among the clutter no drive goes through.)
SearchCost view_search_cost(WallGrid* grid, const WallBatch* batch);
