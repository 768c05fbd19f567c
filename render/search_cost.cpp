#include "render/search_cost.h"

#include <vector>

#include "maths/trig.h"
#include "render/ray_kernel.h"
#include "render/ray_search.h"

namespace {

// Nanoseconds: a grid search, a cell walked, a wall tested; a batch
// search, and a lane by the fastest kernel the processor has (AVX2: 0.86,
// from ray_search/ring_2000/by_side, 862 ns a ray for about 1,000 lanes a
// side; SSE2 and portable in the ratio of their instructions a ray-wall
// test, 19.1 and 17.1 to 12.9). The grid's from ray_search/ring_2000/grid:
// 163 ns for 10.5 cells and 8.9 walls.
constexpr double grid_ray = 30.0, grid_cell = 5.0, grid_wall = 8.0;
constexpr double batch_ray = 15.0;

double lane_cost() {
    if (ray_kernel_available(RayKernel::avx2)) return 0.86;
    if (ray_kernel_available(RayKernel::sse2)) return 1.27;
    return 1.14;
}

}   // namespace

SearchCost view_search_cost(WallGrid* grid, const WallBatch* batch) {
    const double cameras[][2] = {{0.0, -2.0}, {8.0, -2.0}, {-8.0, -2.0}, {0.0, 6.0}, {0.0, -10.0}};
    const double headings[] = {0.0, 90.0, 180.0, 270.0};
    // The same rays' directions from every camera: worked out once.
    struct Direction {
        double dx, dy;
    };
    std::vector<Direction> directions;
    for (double heading : headings)
        for (int i = -160; i <= 159; ++i) {
            Direction d;
            cr_sincos((i * 0.2 + heading) * 0.017453, &d.dx, &d.dy);
            directions.push_back(d);
        }
    SearchCost cost{0.0, 0.0};
    const double lane = lane_cost();
    long rays = 0;
    for (const auto& camera : cameras) {
        const double x = camera[0], y = camera[1];
        const SideLanes lanes = count_side_lanes(batch, x);
        for (const Direction& d : directions) {
            double batch_cost = batch_ray + lane * (d.dx > 0 ? lanes.right : lanes.left);
            cost.batch += batch_cost;
            GridHit hit = nearest_in_grid(grid, x, y, d.dx, d.dy, 1.1, 1000000.0);
            GridWalk walk = last_grid_walk();
            cost.grid += grid_ray + grid_cell * walk.cells + grid_wall * walk.walls + (hit.exact ? 0.0 : batch_cost);
            ++rays;
        }
    }
    if (rays > 0) {
        cost.grid /= static_cast<double>(rays);
        cost.batch /= static_cast<double>(rays);
    }
    return cost;
}
