// The walls and rays of tests/render/margin_cases.inc, where rounding
// carries a crossing across a cell border, and walls a walk never reaches
// (on the ray's own line behind it, which check_intersect meets at their
// nearer end): through the wall grid and by every batch kernel, for the
// view's search and the probes', the result of the wall-by-wall loop bit
// for bit. The grid must call each of them exact: they are what its
// margins and its lookup of slopes are for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/ray_search.h"
#include "render/wall_batch.h"
#include "render/wall_by_wall.h"
#include "render/wall_grid.h"

namespace {

struct MarginCase {
    struct {
        double x1, y1, x2, y2;
    } wall;
    struct {
        double x, y, dx, dy;
    } ray;
};

const MarginCase margin_cases[] = {
#include "margin_cases.inc"
};

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The wall as the track loader stores it.
Wall loaded(double x1, double y1, double x2, double y2) {
    Wall w{x1, y1, x2, y2, 0.0, 0.0, nullptr};
    if (x2 - x1 != 0.0) {
        w.slope = (y2 - y1) / (x2 - x1);
        w.intercept = y1 - w.slope * x1;
    }
    return w;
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

void same_as_the_loop(const MarginCase& c) {
    std::vector<Wall> walls{loaded(c.wall.x1, c.wall.y1, c.wall.x2, c.wall.y2)};
    WallGrid grid;
    build_wall_grid(&grid, walls.data(), 1);
    WallBatch batch;
    refresh_wall_batch(&batch, walls.data(), 1);
    const double x = c.ray.x, y = c.ray.y, dx = c.ray.dx, dy = c.ray.dy;
    for (auto [above, start] : {std::pair{1.1, 1000000.0}, std::pair{-1.0, 100000.0}}) {
        SCOPED_TRACE(testing::Message()
                     << "wall (" << c.wall.x1 << ", " << c.wall.y1 << ") to (" << c.wall.x2 << ", "
                     << c.wall.y2 << "), ray from (" << x << ", " << y << "), above " << above);
        RayHit want = nearest_wall_by_wall(walls.data(), 1, x, y, dx, dy, above, start);
        EXPECT_EQ(want.wall, 0) << "the case no longer meets its wall";
        GridHit got = nearest_in_grid(&grid, x, y, dx, dy, above, start);
        ASSERT_TRUE(got.exact) << "the grid leaves the case to the batch";
        EXPECT_EQ(got.wall, want.wall) << "grid";
        EXPECT_EQ(bits(got.nearest), bits(want.nearest)) << "grid";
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

TEST(MarginCases, WallsOnTheRaysLineBehindIt) {
    for (const MarginCase& c : behind_on_the_line) same_as_the_loop(c);
}

}   // namespace
