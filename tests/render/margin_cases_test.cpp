// The walls and rays of tests/render/margin_cases.inc and
// margin_cases_fine.inc, where rounding carries a crossing across a cell
// border (of the grid's cells, or of the fine cells of a cell it splits),
// and walls a walk never reaches
// (on the ray's own line behind it, which check_intersect meets at their
// nearer end): through the wall grid and by every batch kernel, for the
// view's search and the probes', the result of the wall-by-wall loop bit
// for bit. The grid must call each of them exact: they are what its
// margins and its lookup of slopes are for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/loaded_wall.h"
#include "margin_cases/margin_fillers.h"
#include "render/ray_search.h"
#include "render/wall_batch.h"
#include "render/wall_by_wall.h"
#include "render/wall_grid.h"

namespace {

struct CaseWall {
    double x1, y1, x2, y2;
};
struct CaseRay {
    double x, y, dx, dy;
};
struct MarginCase {
    CaseWall wall;
    CaseRay ray;
};

const MarginCase margin_cases[] = {
#include "margin_cases.inc"
};

struct FineMarginCase {
    CaseWall wall;
    CaseRay ray;
    struct {
        double x, y;
    } cell;   // the dense cell's corner
};

const FineMarginCase fine_margin_cases[] = {
#include "margin_cases_fine.inc"
};

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// On the ray's own line (dy / dx the wall's slope, y - mr x its intercept,
// both exact here), behind the origin: check_intersect's distance to the
// nearer end point, which a walk going away never finds.
const MarginCase behind_on_the_line[] = {
    {{0, 0, 1, 1}, {6, 6, 1, 1}},   // slope 1, the nearer end at 5 sqrt 2
    {{2, 1, 6, 3}, {10, 5, 2, 1}},   // slope 1/2, going away
    {{6, 3, 2, 1}, {-4, -2, -0.5, -0.25}},   // the other way round, the nearer end its second
    {{1, -3, 2, 5}, {3, 13, 0.5, 4}},   // steep, slope 8, the ray walking rows
};

// fine: the wall's cell made dense, with its corner there.
void same_as_the_loop(const MarginCase& c, const double* fine = nullptr) {
    std::vector<Wall> walls{loaded_wall(c.wall.x1, c.wall.y1, c.wall.x2, c.wall.y2)};
    if (fine) add_margin_fillers(&walls, fine[0], fine[1]);
    const int n = static_cast<int>(walls.size());
    WallGrid grid;
    build_wall_grid(&grid, walls.data(), n);
    WallBatch batch;
    refresh_wall_batch(&batch, walls.data(), n);
    const double x = c.ray.x, y = c.ray.y, dx = c.ray.dx, dy = c.ray.dy;
    for (auto [above, start] : {std::pair{1.1, 1000000.0}, std::pair{-1.0, 100000.0}}) {
        SCOPED_TRACE(testing::Message() << "wall (" << c.wall.x1 << ", " << c.wall.y1 << ") to (" << c.wall.x2 << ", "
                                        << c.wall.y2 << "), ray from (" << x << ", " << y << "), above " << above);
        RayHit want = nearest_wall_by_wall(walls.data(), n, x, y, dx, dy, above, start);
        EXPECT_EQ(want.wall, 0) << "the case no longer meets its wall";
        GridHit got = nearest_in_grid(&grid, x, y, dx, dy, above, start);
        ASSERT_TRUE(got.exact) << "the grid leaves the case to the batch";
        EXPECT_EQ(got.wall, want.wall) << "grid";
        EXPECT_EQ(bits(got.nearest), bits(want.nearest)) << "grid";
        if (fine) {
            EXPECT_EQ(grid.fine.size(), 1u) << "the dense cell is not split";
        }
        for (RayKernel k : ray_kernels) {
            if (!ray_kernel_available(k)) continue;
            BatchHit b = nearest_in_batch_with(k, &batch, x, y, dx, dy, above, start);
            EXPECT_EQ(b.wall, want.wall) << ray_kernel_name(k);
            EXPECT_EQ(bits(b.nearest), bits(want.nearest)) << ray_kernel_name(k);
        }
    }
}

TEST(MarginCases, EveryIndexAndKernelAsTheLoop) {
    for (const MarginCase& c : margin_cases) same_as_the_loop(c);
}

TEST(MarginCases, FineCellsOfADenseCell) {
    for (const FineMarginCase& c : fine_margin_cases) {
        const double corner[2] = {c.cell.x, c.cell.y};
        same_as_the_loop(MarginCase{c.wall, c.ray}, corner);
    }
}

// A wall so steep (slope 4e8, its intercept -4e10) that its line's rounding
// fits the margin of the grid's cells but not that of the fine cells its
// dense cell is split into: tested whenever a ray walks that cell.
const FineMarginCase steep_in_a_dense_cell[] = {
    {{100.25, 0.1, 100.250000002, 0.9}, {95, 0.5, 1, 0.01}, {100, 0}},
    {{100.25, 0.1, 100.250000002, 0.9}, {100.250000001, -3, 0, 1}, {100, 0}},   // in the band, along it
};

TEST(MarginCases, SteepWallsInADenseCell) {
    for (const FineMarginCase& c : steep_in_a_dense_cell) {
        const double corner[2] = {c.cell.x, c.cell.y};
        same_as_the_loop(MarginCase{c.wall, c.ray}, corner);
    }
}

TEST(MarginCases, WallsOnTheRaysLineBehindIt) {
    for (const MarginCase& c : behind_on_the_line) same_as_the_loop(c);
}

}   // namespace
