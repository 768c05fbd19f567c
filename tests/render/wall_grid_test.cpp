// The grid search against the wall-by-wall loop on generated tracks (ring
// tracks, the dense ring, long walls over a small plan, where cells are
// split again) with the hard cases (walls on cell borders and through cell corners,
// single points, collinear and repeated walls, steep walls whose line is not
// their end points, huge and tiny coordinates): every view ray of many
// frames and many adversarial rays (along cell borders, through corners and
// end points, along walls' own lines, from origins on borders), for the
// view's search and the probes', the same nearest squared distance bit for
// bit, the same wall and the same hit point, wherever the grid says it is
// exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/loaded_wall.h"
#include "maths/trig.h"
#include "render/intersect.h"
#include "render/wall_by_wall.h"
#include "render/wall_grid.h"
#include "ring_track.h"

namespace {

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The walls as the track loader stores them.
std::vector<Wall> loaded(const std::vector<RingWall>& ring) {
    std::vector<Wall> walls;
    for (const RingWall& r : ring) walls.push_back(loaded_wall(r.x1, r.y1, r.x2, r.y2));
    return walls;
}

struct Ray {
    double x, y, dx, dy, above, start;
};

RayHit wall_by_wall(std::vector<Wall>& walls, const Ray& r) {
    return nearest_wall_by_wall(walls.data(), static_cast<int>(walls.size()), r.x, r.y, r.dx, r.dy, r.above, r.start);
}

// A generated track: its name, its walls and how many.
struct GridTrack {
    const char* name;
    int walls;
    std::vector<RingWall> (*make)(int walls);
    // Where a camera goes: within the circuit, or anywhere over the plan.
    bool long_walls;
};

const GridTrack grid_tracks[] = {
    {"ring_200", 200, [](int n) { return ring_track_walls(n, 7, true); }, false},
    {"ring_2000", 2000, [](int n) { return ring_track_walls(n, 7, true); }, false},
    {"ring_32767", 32767, [](int n) { return ring_track_walls(n, 7, true); }, false},
    {"dense_ring", 32767, [](int n) { return dense_ring_walls(n, 7, true); }, false},
    {"dense_ring_plain", 32767, [](int n) { return dense_ring_walls(n, 7, false); }, false},
    {"long_100", 32767, [](int n) { return long_walls(n, 100.0, 7, true); }, true},
    {"long_1000_plain", 32767, [](int n) { return long_walls(n, 1000.0, 7, false); }, true},
    {"long_300_plain", 10000, [](int n) { return long_walls(n, 300.0, 7, false); }, true},
};

class GridSearch : public testing::TestWithParam<GridTrack> {
protected:
    void SetUp() override {
        walls_ = loaded(GetParam().make(GetParam().walls));
        grid_ = std::make_unique<WallGrid>();
        build_wall_grid(grid_.get(), walls_.data(), static_cast<int>(walls_.size()));
    }

    // One ray both ways; false once a difference was reported.
    bool same(const Ray& r) {
        GridHit got = nearest_in_grid(grid_.get(), r.x, r.y, r.dx, r.dy, r.above, r.start);
        ++rays_;
        if (!got.exact) return ++elsewhere_, true;
        RayHit want = wall_by_wall(walls_, r);
        met_ += want.wall >= 0;
        if (got.wall == want.wall && bits(got.nearest) == bits(want.nearest) &&
            (want.wall < 0 || (bits(got.hit.x) == bits(want.hit.x) && bits(got.hit.y) == bits(want.hit.y))))
            return true;
        ADD_FAILURE() << "ray (" << r.x << ", " << r.y << ") along (" << r.dx << ", " << r.dy << "), above " << r.above
                      << ": grid wall " << got.wall << " at " << got.nearest << ", loop wall " << want.wall << " at "
                      << want.nearest;
        return false;
    }
    // The view's search and the probes' for one origin and direction.
    bool both(double x, double y, double dx, double dy) {
        return same({x, y, dx, dy, 1.1, 1000000.0}) && same({x, y, dx, dy, -1.0, 100000.0}) &&
               same({x, y, dx, dy, -1.0, uniform(0.0, 50.0)});
    }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    const Wall& some_wall() { return walls_[static_cast<std::size_t>(below(static_cast<int>(walls_.size())))]; }

    std::vector<Wall> walls_;
    std::unique_ptr<WallGrid> grid_;
    std::mt19937_64 rng_{11};
    long rays_ = 0, elsewhere_ = 0, met_ = 0;
    // The loop over every wall is what a test costs: about 10^8 ray-wall
    // tests each, whatever the track's size.
    int share(long at_200, long least) const {
        return static_cast<int>(std::max(least, at_200 * 200 / GetParam().walls));
    }
};

// The view's 320 rays from cameras inside the circuit and anywhere over the
// clutter, as the view step makes them.
TEST_P(GridSearch, EveryViewRayOfManyFrames) {
    for (int n = 0, frames = share(600, 3); n < frames; ++n) {
        double r = n % 3 == 0 ? uniform(16.5, 79.5) : uniform(0.0, 420.0), a = uniform(0.0, 6.283);
        double cx = r * cr_sin(a), cy = 30.0 + r * cr_cos(a), heading = uniform(0.0, 360.0);
        if (GetParam().long_walls) cx = uniform(-520, 520), cy = uniform(-520, 520);
        if (n % 10 == 0) heading = 90.0 * below(4);
        for (int i = -160; i <= 159; ++i) {
            double angle = (i * 0.2 + heading) * 0.017453;
            ASSERT_TRUE(same({cx, cy, cr_sin(angle), cr_cos(angle), 1.1, 1000000.0})) << "frame " << n;
        }
    }
    EXPECT_GT(met_, rays_ / 2);
    EXPECT_LE(elsewhere_ * 1000, rays_) << "rays left to the batch";
    if (GetParam().long_walls || std::string(GetParam().name).rfind("dense", 0) == 0) {
        EXPECT_FALSE(grid_->fine.empty()) << "no dense cell split";
    }
}

// Rays where a grid slips: on and along cell borders, through corners, at
// and from wall end points, along walls' own lines (slope == dy / dx, so
// the nearer end point counts even behind the origin), and near level.
TEST_P(GridSearch, AdversarialRays) {
    const double cell = grid_->cell;
    for (int n = 0, rays = share(100000, 600); n < rays; ++n) {
        double x = uniform(-420, 420), y = uniform(-390, 450);
        double a = uniform(0, 6.283185307179586), dx = cr_sin(a), dy = cr_cos(a);
        const Wall& w = some_wall();
        switch (n % 10) {
        case 0:   // on a column border, often along it (the 0.001 band: the line x = x)
            x = std::round(x / cell) * cell;
            if (below(2)) dx = below(4) ? uniform(-0.001, 0.001) : 0.001 * (below(3) - 1);
            break;
        case 1:
            y = std::round(y / cell) * cell;
            dx = 1.0;
            dy = below(2) ? 1e-7 : -1e-9;
            break;   // along a row border
        case 2:   // corner to corner
            x = std::round(x / cell) * cell;
            y = std::round(y / cell) * cell;
            dx = cell * (below(9) - 4);
            dy = cell * (below(9) - 4);
            break;
        case 3:
            dx = w.x1 - x;
            dy = w.y1 - y;
            break;   // at an end point
        case 4:
            x = w.x2;
            y = w.y2;
            break;   // from an end point
        case 5:
            x = w.x1;
            y = w.y1;
            dx = w.x2 - w.x1;
            dy = w.y2 - w.y1;
            break;   // along the wall, on its line
        case 6:
            dx = w.x2 - w.x1;
            dy = w.y2 - w.y1;
            break;   // parallel, off its line
        case 7:
            dx = below(2) ? 1.0 : -1.0;
            dy = uniform(-1e-4, 1e-4);
            break;   // near level
        case 8:
            x = w.x1 + uniform(-1, 1) * 1e-9;
            y = w.y1;
            dy = uniform(-1, 1) * 1e3;
            break;   // steep
        default:
            x = uniform(-80, 80);
            y = uniform(-50, 110);
            break;   // in the circuit
        }
        double scale = std::ldexp(1.0, below(40) - 20);   // probes' directions are not unit vectors
        ASSERT_TRUE(both(x, y, dx * scale, dy * scale)) << "case " << n % 10;
    }
    EXPECT_GT(met_, rays_ / 4);
}

// Huge and tiny origins and directions: exact, or left to the batch.
TEST_P(GridSearch, ExtremeRays) {
    const double values[] = {0.0, -0.0, 1e-300, -4e-320, 1e-12, 0.5, 3.0, 80.0, 1e6, -1e15, 1e300, -1.5e308};
    for (double x : values)
        for (double y : values)
            for (double dx : {1.0, -0.0011, 1e-300, 1e300, 0.001, 7.0})
                for (double dy : {1.0, -1e-300, 0.0, 1e-7, -1e300})
                    ASSERT_TRUE(both(x, y, dx, dy)) << x << " " << y << " " << dx << " " << dy;
}

INSTANTIATE_TEST_SUITE_P(Tracks, GridSearch, testing::ValuesIn(grid_tracks),
                         [](const testing::TestParamInfo<GridTrack>& info) { return std::string(info.param.name); });

// A grid of nothing, and of walls that are all beyond it or single points.
TEST(GridSearchEdges, NoWallsAndNoCells) {
    for (std::vector<Wall> walls :
         {std::vector<Wall>{}, std::vector<Wall>{{5, 5, 5, 5, 0, 0, nullptr}, {1e300, 0, 1e300, 1, 0, 0, nullptr}}}) {
        WallGrid grid;
        build_wall_grid(&grid, walls.data(), static_cast<int>(walls.size()));
        GridHit got = nearest_in_grid(&grid, 0.0, 0.0, 1.0, 0.5, 1.1, 1000000.0);
        EXPECT_EQ(got.wall, -1);
        EXPECT_EQ(got.nearest, 1000000.0);
    }
}

}   // namespace
