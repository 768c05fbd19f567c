// The estimate auto chooses by: the grid on a big track and where walls are
// dense or long, the batch on a small one.
#include <gtest/gtest.h>

#include <vector>

#include "render/search_cost.h"
#include "ring_track.h"

namespace {

std::vector<Wall> loaded(const std::vector<RingWall>& ring) {
    std::vector<Wall> walls;
    for (const RingWall& r : ring) {
        Wall w{r.x1, r.y1, r.x2, r.y2, 0.0, 0.0, nullptr};
        if (w.x2 - w.x1 != 0.0) {
            w.slope = (w.y2 - w.y1) / (w.x2 - w.x1);
            w.intercept = w.y1 - w.slope * w.x1;
        }
        walls.push_back(w);
    }
    return walls;
}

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

}   // namespace
