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

// Whether auto takes the grid: estimated well below the batch, by a
// factor of 0.6. The batch costs the same wherever the camera is, the grid
// more where the view is open; the cameras see less of a track than a
// drive does (on the default track the grid is estimated 0.69 times the
// batch from the start, and costs 1.14 times its instructions over the
// pinned drive's first frames).
inline bool grid_pays(const SearchCost& cost) { return cost.grid < 0.6 * cost.batch; }

// The 320 view rays at headings 0, 90, 180 and 270 degrees of the start's
// camera (the player at 0, 1, the camera 3 behind) and of four cameras 8
// from it, where the drive begins. (Cameras beside walls spread over the
// track were tried: they stand among the clutter no drive goes through.)
SearchCost view_search_cost(WallGrid* grid, const WallBatch* batch);
