// The estimate auto chooses by: the grid on a big track and where walls are
// dense or long, the batch on a small one.
#include <gtest/gtest.h>

#include <vector>

#include "common/loaded_wall.h"
#include "maths/trig.h"
#include "render/ray_kernel.h"
#include "render/ray_search.h"
#include "render/search_cost.h"
#include "ring_track.h"

namespace {

std::vector<Wall> loaded(const std::vector<RingWall>& ring) {
    std::vector<Wall> walls;
    for (const RingWall& r : ring) walls.push_back(loaded_wall(r.x1, r.y1, r.x2, r.y2));
    return walls;
}

// Grid and batch are built from the same walls, so the two costs describe one track. The checks
// are EXPECT and not ASSERT because a fatal assertion returns void and cannot stand in a function
// that returns bool.
bool grid_cheaper(const std::vector<RingWall>& ring) {
    std::vector<Wall> walls = loaded(ring);
    WallGrid grid;
    build_wall_grid(&grid, walls.data(), static_cast<int>(walls.size()));
    WallBatch batch;
    refresh_wall_batch(&batch, walls.data(), static_cast<int>(walls.size()));
    SearchCost cost = view_search_cost(&grid, &batch);
    EXPECT_GT(cost.grid, 0.0);
    EXPECT_GT(cost.batch, 0.0);
    return grid_pays(cost);
}

TEST(SearchCost, TheGridWhereItPays) {
    EXPECT_FALSE(grid_cheaper(ring_track_walls(128, 1, false))) << "the circuit alone";
    EXPECT_TRUE(grid_cheaper(ring_track_walls(2000, 1, false)));
    EXPECT_TRUE(grid_cheaper(dense_ring_walls(8000, 1)));
    EXPECT_TRUE(grid_cheaper(long_walls(5000, 300.0, 1)));
}

// The estimate as first written: the walls split by side for each camera,
// every ray's direction worked out again. The estimate must give its
// figures bit for bit (auto's choice, and the grid's dense cells split by
// its rays, follow from them).
SearchCost plain_search_cost(WallGrid* grid, const WallBatch* batch, double lane) {
    const double cameras[][2] = {{0.0, -2.0}, {8.0, -2.0}, {-8.0, -2.0}, {0.0, 6.0}, {0.0, -10.0}};
    SearchCost cost{0.0, 0.0};
    long rays = 0;
    WallSides sides;
    for (const auto& camera : cameras) {
        const double x = camera[0], y = camera[1];
        // The split depends on the camera's x alone, so one serves all four headings, but it must
        // be redone before the next camera's rays read sides.
        split_wall_batch(batch, x, &sides);
        for (double heading : {0.0, 90.0, 180.0, 270.0})
            for (int i = -160; i <= 159; ++i) {
                double dx, dy;
                // Columns are 0.2 degrees apart: i = -160 at heading 90 looks along 58 degrees.
                cr_sincos((i * 0.2 + heading) * 0.017453, &dx, &dy);
                // A ray with dx of exactly zero counts as left.
                const WallLanes& l = dx > 0 ? sides.right : sides.left;
                // A fixed 15 plus the lanes on the ray's side: at 0.86 a lane, 60 sloped and 40
                // upright lanes cost 15 + 86 = 101.
                double batch_cost = 15.0 + lane * (l.sloped_lanes + l.upright_lanes);
                cost.batch += batch_cost;
                GridHit hit = nearest_in_grid(grid, x, y, dx, dy, 1.1, 1000000.0);
                // Read straight after the search, as the walk belongs to the latest ray.
                GridWalk walk = last_grid_walk();
                // An inexact hit pays for the batch too. With 4 cells and 10 walls an exact ray
                // costs 30 + 20 + 80 = 130; an inexact one with a batch cost of 101 comes to 231.
                cost.grid += 30.0 + 5.0 * walk.cells + 8.0 * walk.walls + (hit.exact ? 0.0 : batch_cost);
                ++rays;
            }
    }
    // The mean over 5 cameras, 4 headings and 320 columns, 6400 rays. Summing in another order, or
    // dividing ray by ray, could change the last bits.
    cost.grid /= static_cast<double>(rays);
    cost.batch /= static_cast<double>(rays);
    return cost;
}

TEST(SearchCost, GivesThePlainEstimateBitForBit) {
    // The widest kernel is asked for first, since a machine with AVX2 has SSE2 as well.
    const double lane = ray_kernel_available(RayKernel::avx2)   ? 0.86
                        : ray_kernel_available(RayKernel::sse2) ? 1.27
                                                                : 1.14;
    for (const auto& ring : {ring_track_walls(128, 1, false), ring_track_walls(2000, 3, false),
                             dense_ring_walls(8000, 1), long_walls(5000, 300.0, 1)}) {
        std::vector<Wall> walls = loaded(ring);
        const int n = static_cast<int>(walls.size());
        // Each estimate gets its own grid because its rays split dense cells; on a shared one the
        // second would start from the first's splits.
        WallGrid grid, plain_grid;
        build_wall_grid(&grid, walls.data(), n);
        build_wall_grid(&plain_grid, walls.data(), n);
        WallBatch batch;
        refresh_wall_batch(&batch, walls.data(), n);
        SearchCost cost = view_search_cost(&grid, &batch), plain = plain_search_cost(&plain_grid, &batch, lane);
        // EXPECT_EQ compares doubles without tolerance.
        EXPECT_EQ(cost.grid, plain.grid) << n << " walls";
        EXPECT_EQ(cost.batch, plain.batch) << n << " walls";
        EXPECT_EQ(grid.fine_built, plain_grid.fine_built) << n << " walls";
    }
}

}   // namespace
