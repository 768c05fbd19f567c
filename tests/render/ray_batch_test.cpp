// The batched ray search against the loop it replaces: for every kernel the
// processor can run (the reference, the loop itself, too), the same nearest
// squared distance (bit for bit), the
// same wall, and the hit point check_intersect leaves, on random walls and
// rays and on the cases where a slip would show: the 0.001 band, upright
// walls, walls of one point, rays on a wall's line, rays through end
// points, ties, and hits at exactly the thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/loaded_wall.h"
#include "maths/trig.h"
#include "render/ray_search.h"
#include "render/wall_batch.h"
#include "render/wall_by_wall.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A wall as the track loader stores it: the line only when x2 != x1, and
// poison in it otherwise, which must never be read.
Wall loaded(double x1, double y1, double x2, double y2) { return loaded_wall(x1, y1, x2, y2, nullptr, nan); }

// The two searches the game makes: the view's and the probes'.
struct Limits {
    const char* name;
    double above, start;
};
constexpr Limits view{"view", 1.1, 1000000.0};
constexpr Limits probes{"probes", -1.0, 100000.0};

struct Ray {
    double x, y, dx, dy;
};

std::string describe(const Ray& r) {
    char text[200];
    std::snprintf(text, sizeof text, "ray (%.17g, %.17g) along (%.17g, %.17g)", r.x, r.y, r.dx, r.dy);
    return text;
}

// The definition: every wall in order through check_intersect.
RayHit wall_by_wall(const std::vector<Wall>& walls, const Ray& r, const Limits& l) {
    return nearest_wall_by_wall(walls.data(), static_cast<int>(walls.size()), r.x, r.y, r.dx, r.dy, l.above, l.start);
}

std::vector<RayKernel> kernels() {
    std::vector<RayKernel> all;
    for (RayKernel k : ray_kernels)
        if (ray_kernel_available(k)) all.push_back(k);
    return all;
}

// Compares every kernel (and the chosen one) with the definition on each
// ray; returns how many rays met a wall, so that a test can check it
// exercised something.
class RayBatch : public testing::Test {
protected:
    RayBatch() : batch_(std::make_unique<WallBatch>()), sides_(std::make_unique<WallSides>()) {}

    int expect_same(std::vector<Wall> walls, const std::vector<Ray>& rays) {
        refresh_wall_batch(batch_.get(), walls.data(), static_cast<int>(walls.size()));
        int met = 0;
        for (const Ray& r : rays)
            for (const Limits& l : {view, probes}) {
                RayHit want = wall_by_wall(walls, r, l);
                if (want.wall >= 0) ++met;
                for (RayKernel k : kernels()) {
                    BatchHit got = nearest_in_batch_with(k, batch_.get(), r.x, r.y, r.dx, r.dy, l.above, l.start);
                    expect_hit(want, got, r, l, ray_kernel_name(k));
                }
                expect_hit(want, nearest_hit_in_batch(batch_.get(), r.x, r.y, r.dx, r.dy, l.above, l.start), r, l,
                           "chosen");
                // The walls split by side for rays from this origin.
                split_wall_batch(batch_.get(), r.x, sides_.get());
                for (RayKernel k : kernels()) {
                    BatchHit side = nearest_by_side_with(k, sides_.get(), r.y, r.dx, r.dy, l.above, l.start);
                    expect_hit(want, side, r, l, (std::string(ray_kernel_name(k)) + " by side").c_str());
                }
                expect_hit(want, nearest_hit_by_side(sides_.get(), r.y, r.dx, r.dy, l.above, l.start), r, l,
                           "chosen by side");
                if (::testing::Test::HasFailure()) return met;   // one ray's story is enough
            }
        return met;
    }

    // A kernel's result, with batch_hit_point's point for its wall.
    void expect_hit(const RayHit& want, const BatchHit& got, const Ray& r, const Limits& l, const char* kernel) {
        RayHit hit{got.nearest, got.wall, {0.0, 0.0}};
        if (got.wall >= 0 && got.wall == want.wall)
            hit.hit = batch_hit_point(batch_.get(), r.x, r.y, r.dx, r.dy, got.wall);
        expect_hit(want, hit, r, l, kernel);
    }
    void expect_hit(const RayHit& want, const RayHit& got, const Ray& r, const Limits& l, const char* kernel) {
        EXPECT_EQ(got.wall, want.wall) << kernel << ", " << l.name << ", " << describe(r);
        EXPECT_EQ(bits(got.nearest), bits(want.nearest))
            << kernel << ", " << l.name << ", " << describe(r) << ": " << got.nearest << " for " << want.nearest;
        if (want.wall < 0 || got.wall != want.wall) return;
        EXPECT_EQ(bits(got.hit.x), bits(want.hit.x)) << kernel << ", " << l.name << ", " << describe(r);
        EXPECT_EQ(bits(got.hit.y), bits(want.hit.y)) << kernel << ", " << l.name << ", " << describe(r);
    }

    std::unique_ptr<WallBatch> batch_;
    std::unique_ptr<WallSides> sides_;
};

// Coordinates mostly from a coarse grid, so that end points, x values and
// lines coincide often; the rest anywhere.
struct Maker {
    std::mt19937_64 rng;
    explicit Maker(std::uint64_t seed) : rng(seed) {}
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    int below(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); }
    double coordinate() { return below(3) == 0 ? uniform(-20, 20) : 0.5 * (below(41) - 20); }

    Wall wall() {
        double x1 = coordinate(), y1 = coordinate();
        switch (below(8)) {
        case 0: return loaded(x1, y1, x1, coordinate());   // upright
        case 1: return loaded(x1, y1, x1, y1);   // a single point
        default: return loaded(x1, y1, coordinate(), coordinate());
        }
    }
    std::vector<Wall> walls(int n) {
        std::vector<Wall> w;
        while (static_cast<int>(w.size()) < n) {
            w.push_back(wall());
            // The same wall again now and then: a tie on every ray that meets it.
            if (below(10) == 0 && static_cast<int>(w.size()) < n) w.push_back(w.back());
        }
        return w;
    }

    // Directions of every kind: any angle, the band and its edges, the
    // axes, and straight at a wall's end point.
    Ray ray(const std::vector<Wall>& walls) {
        Ray r{coordinate(), coordinate(), 0.0, 0.0};
        double a = uniform(0, 6.283185307179586);
        r.dx = cr_sin(a);
        r.dy = cr_cos(a);
        switch (below(6)) {
        case 0: {
            const double band[] = {0.0,
                                   -0.0,
                                   0.0005,
                                   -0.0005,
                                   0.001,
                                   -0.001,
                                   std::nextafter(0.001, 0.0),
                                   std::nextafter(-0.001, 0.0),
                                   std::nextafter(0.001, 1.0),
                                   std::nextafter(-0.001, -1.0),
                                   0.0011,
                                   -0.0011};
            r.dx = band[below(12)];
            break;
        }
        case 1:
            if (!walls.empty()) {
                const Wall& w = walls[static_cast<std::size_t>(below(static_cast<int>(walls.size())))];
                bool first = below(2) == 0;
                r.dx = (first ? w.x1 : w.x2) - r.x;
                r.dy = (first ? w.y1 : w.y2) - r.y;
            }
            break;
        case 2:
            r.dy = below(2) ? 0.0 : -0.0;
            r.dx = below(2) ? 1.0 : -1.0;
            break;
        default: {
            double speed = uniform(-1, 1);   // the probes scale the direction
            r.dx *= speed;
            r.dy *= speed;
        }
        }
        return r;
    }
    std::vector<Ray> rays(const std::vector<Wall>& walls, int n) {
        std::vector<Ray> r;
        for (int i = 0; i < n; ++i) r.push_back(ray(walls));
        return r;
    }
};

// HOVERPAD_RAY_KERNEL: a kernel this processor runs becomes the chosen
// one; an unknown name, or a kernel it does not run, is a line naming the
// value and leaves the choice as it was; unset or empty changes nothing.
TEST(RayKernels, ChosenFromTheEnvironment) {
    const RayKernel first = chosen_ray_kernel();
    auto choose = [](const char* value) {
        if (value) setenv("HOVERPAD_RAY_KERNEL", value, 1);
        else unsetenv("HOVERPAD_RAY_KERNEL");
        const char* wrong = choose_ray_kernel_from_environment();
        return std::string(wrong ? wrong : "");
    };
    for (RayKernel k : ray_kernels) {
        SCOPED_TRACE(ray_kernel_name(k));
        std::string wrong = choose(ray_kernel_name(k));
        if (ray_kernel_available(k)) {
            EXPECT_EQ(wrong, "");
            EXPECT_EQ(chosen_ray_kernel(), k);
        } else {
            EXPECT_EQ(wrong.find(std::string("HOVERPAD_RAY_KERNEL=") + ray_kernel_name(k) + ": "), 0u) << wrong;
            EXPECT_NE(wrong.find("does not run it"), std::string::npos) << wrong;
        }
    }
    choose("portable");
    for (const char* bad : {"avx512", "AVX2", "sse2 ", "fast"}) {
        std::string wrong = choose(bad);
        EXPECT_EQ(wrong, std::string("HOVERPAD_RAY_KERNEL=") + bad +
                             ": no such ray kernel (auto, grid, reference, portable, sse2 or avx2)");
        EXPECT_EQ(chosen_ray_kernel(), RayKernel::portable);
    }
    EXPECT_EQ(choose(""), "");
    EXPECT_EQ(choose(nullptr), "");
    EXPECT_EQ(chosen_ray_kernel(), RayKernel::portable);
    // The game starts with its own choice.
    EXPECT_EQ(first, RayKernel::automatic);
    choose(ray_kernel_name(first));
    unsetenv("HOVERPAD_RAY_KERNEL");
    if (!ray_kernel_available(RayKernel::avx2)) std::printf("note: no AVX2 here, that kernel is not tested\n");
}

TEST_F(RayBatch, RandomRaysAgainstRandomWalls) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Maker m(seed);
        std::vector<Wall> walls = m.walls(seed % 3 == 0 ? 200 : 20 + static_cast<int>(seed) * 13);
        int met = expect_same(walls, m.rays(walls, 1500));
        EXPECT_GT(met, 500);
        if (HasFailure()) return;
    }
}

// Every count from none to 200 and some beyond, so the lanes past the last
// wall (which must never count) are tried at every fill, and a batch grows.
TEST_F(RayBatch, EveryWallCountFillsTheLanesRight) {
    Maker m(99);
    std::vector<Wall> pool = m.walls(2000);
    for (int n = 0; n <= 2000; n += n < 24 ? 1 : n < 200 ? 7 : 601) {
        SCOPED_TRACE(std::to_string(n) + " walls");
        std::vector<Wall> walls(pool.begin(), pool.begin() + n);
        expect_same(walls, m.rays(walls, 60));
        if (HasFailure()) return;
    }
}

// Sloped walls lying on a ray's own line (check_intersect's nearer end
// point, even behind the origin) and parallel to it: slope and intercept
// set to the ray's mr and br exactly, as the batch takes them.
TEST_F(RayBatch, WallsOnTheRaysLineAndParallelToIt) {
    Maker m(7);
    for (int i = 0; i < 300; ++i) {
        Ray r = m.ray({});
        if (-0.001 <= r.dx && r.dx <= 0.001) continue;
        double mr = r.dy / r.dx, br = r.y - mr * r.x;
        std::vector<Wall> walls = m.walls(30);
        auto on_line = [&](double s1, double s2, double intercept) {
            double x1 = r.x + s1 * r.dx, x2 = r.x + s2 * r.dx;
            walls.insert(walls.begin() + m.below(static_cast<int>(walls.size())),
                         Wall{x1, mr * x1 + br, x2, mr * x2 + br, mr, intercept, nullptr});
        };
        on_line(m.uniform(2, 10), m.uniform(10, 20), br);   // ahead
        on_line(m.uniform(-20, -10), m.uniform(-10, -2), br);   // behind
        on_line(m.uniform(-3, 3), m.uniform(-3, 3), br);   // round the origin
        on_line(m.uniform(2, 10), m.uniform(10, 20), br + 1.0);   // parallel
        on_line(m.uniform(2, 10), m.uniform(10, 20), std::nextafter(br, inf));
        expect_same(walls, {r});
        if (HasFailure()) return;
    }
}

// Rays in the band are the line x = x: upright walls count only with x1
// exactly x, sloped walls by the span test of x, bounds included.
TEST_F(RayBatch, RaysInTheBandAlongUprightWallsAndThroughEndPoints) {
    const double dxs[] = {0.0,    -0.0,   1e-300, 0.001, -0.001, std::nextafter(0.001, 0.0), std::nextafter(0.001, 1.0),
                          0.0011, -0.0011};
    std::vector<Wall> walls = {
        loaded(0, 5, 0, 9),   loaded(0, -5, 0, -9),  loaded(0, -3, 0, 3),   // along x = 0
        loaded(0, 7, 0, 7),   loaded(2, 4, 2, 8),    loaded(-2, 6, 3, 6),   // a point, off the line, across
        loaded(0, 12, 4, 13), loaded(-4, 14, 0, 15), loaded(-1, 3, 1, 3),   // end points on x = 0
        loaded(-1, 3, 1, 3),  loaded(0, 1, 0, 1.5),
    };
    int met = 0;
    for (double dx : dxs)
        for (double dy : {1.0, -1.0, 0.5, 1e-20, 0.0})
            for (double y : {0.0, 2.0, 6.0, -6.0, 1.25}) met += expect_same(walls, {Ray{0.0, y, dx, dy}});
    EXPECT_GT(met, 100);
}

// A ray through the shared corner of an upright and a sloped wall meets
// both at the same squared distance: the lower-numbered one is kept,
// whichever kind it is.
TEST_F(RayBatch, TiesGoToTheLowerWallOfEitherKind) {
    Wall upright = loaded(1, 1, 1, 3), sloped = loaded(1, 1, 3, 1);
    Ray corner{0, 0, 1, 1};
    {
        std::vector<Wall> walls = {loaded(9, 9, 9, 10), sloped, upright};
        refresh_wall_batch(batch_.get(), walls.data(), 3);
        EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 1, 1, 1.1, 1e6).wall, 1);
        expect_same(walls, {corner});
    }
    {
        std::vector<Wall> walls = {upright, sloped};
        refresh_wall_batch(batch_.get(), walls.data(), 2);
        BatchHit hit = nearest_in_batch(batch_.get(), 0, 0, 1, 1, 1.1, 1e6);
        EXPECT_EQ(hit.wall, 0);
        EXPECT_EQ(hit.nearest, 2.0);
        expect_same(walls, {corner});
    }
    // The same wall many times over, in different lanes: the first.
    std::vector<Wall> walls(40, loaded(-5, 10, 5, 10));
    walls[3] = loaded(-5, 12, 5, 12);
    refresh_wall_batch(batch_.get(), walls.data(), 40);
    EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 0.3, 1, 1.1, 1e6).wall, 0);
    expect_same(walls, {Ray{0, 0, 0.3, 1}, Ray{0, 11, 0.2, -1}});
}

// Squared distances of exactly 1.1 and 1.0, and their neighbours: a ray
// from the origin along (1, fy) meets the upright wall x = 1 at
// 1 + fy * fy, and fy is picked so that sum lands where wanted.
TEST_F(RayBatch, HitsAtExactlyTheThresholds) {
    auto fy_for = [](double target) {
        double root = std::sqrt(target - 1.0), up = root, down = root;
        for (int i = 0; i < 1000; ++i, up = std::nextafter(up, 1.0), down = std::nextafter(down, 0.0)) {
            if (1.0 + up * up == target) return up;
            if (1.0 + down * down == target) return down;
        }
        ADD_FAILURE() << "no fy for " << target;
        return root;
    };
    const double at_1_1 = fy_for(1.1), above_1_1 = fy_for(std::nextafter(1.1, 2.0)),
                 below_1_1 = fy_for(std::nextafter(1.1, 0.0));
    struct Case {
        double fy, d;
        bool view_keeps;
    };
    for (const Case& c : {Case{at_1_1, 1.1, false}, Case{above_1_1, std::nextafter(1.1, 2.0), true},
                          Case{below_1_1, std::nextafter(1.1, 0.0), false}, Case{0.0, 1.0, false}}) {
        SCOPED_TRACE(c.d);
        // Behind it a wall the view falls back on; in front of the origin nothing else.
        std::vector<Wall> walls = {loaded(5, -30, 5, 30), loaded(1, -1, 1, 1)};
        refresh_wall_batch(batch_.get(), walls.data(), 2);
        BatchHit seen = nearest_in_batch(batch_.get(), 0, 0, 1, c.fy, view.above, view.start);
        EXPECT_EQ(seen.wall, c.view_keeps ? 1 : 0);
        BatchHit probed = nearest_in_batch(batch_.get(), 0, 0, 1, c.fy, probes.above, probes.start);
        EXPECT_EQ(probed.wall, 1);
        EXPECT_EQ(bits(probed.nearest), bits(c.d));
        expect_same(walls, {Ray{0, 0, 1, c.fy}});
        // Many walls at or below 1.1 before the one the view keeps.
        std::vector<Wall> crowd;
        for (int i = 0; i < 30; ++i) crowd.push_back(loaded(1, -1, 1, 1));
        crowd.push_back(loaded(5, -30, 5, 30));
        expect_same(crowd, {Ray{0, 0, 1, c.fy}});
    }
}

// Origins on y = 0 or nearly, and directions with a tiny dy: the in-front
// product can round to 0 there, and must count as in front when it does.
TEST_F(RayBatch, InFrontTestWhereTheProductUnderflows) {
    std::vector<Wall> walls = {loaded(3, -1e-300, 4, 1e-300), loaded(3, -1e-310, 5, -1e-310),
                               loaded(6, -1, 6, 1),           loaded(7, 1e-200, 8, -1e-200),
                               loaded(9, -1e-300, 9, 1e-300), loaded(-3, -1e-300, -4, 1e-300)};
    int met = 0;
    for (double y : {0.0, -0.0, 1e-300, -1e-300, 1e-320})
        for (double dy : {1e-17, -1e-17, 1e-300, -1e-300, 1e-200, 0.0, 1.0})
            for (double dx : {1.0, -1.0, 0.7}) met += expect_same(walls, {Ray{0.0, y, dx, dy}});
    EXPECT_GT(met, 50);
}

// Walls no loader would refuse but arithmetic finds awkward: near-upright
// walls with slopes of 10^300 or an infinite one (then a NaN intercept),
// huge and tiny coordinates; rays with a coordinate that is not finite.
TEST_F(RayBatch, ExtremeWallsAndRays) {
    std::vector<Wall> walls = {loaded(1, 0, 1 + 1e-300, 10), loaded(0, 5, 1e-310, 1e300),
                               loaded(-1e300, 5, 1e300, 6),  loaded(1e-300, 1e-300, 2e-300, 3e-300),
                               loaded(2, 1e308, 3, -1e308),  loaded(-1e308, -1e308, 1e308, 1e308),
                               loaded(4, 4, 4, 1e308),       loaded(0.5, 3, 0.75, 3)};
    // And walls no loader lets through, which the batch must still take as
    // check_intersect does (the side split keeps every wall then).
    std::vector<Wall> unloadable = walls;
    unloadable.push_back(loaded(1, 0, nan, 5));
    unloadable.push_back(loaded(-inf, 2, 3, 2));
    unloadable.push_back(loaded(inf, inf, inf, -inf));
    Maker m(5);
    std::vector<Ray> rays = m.rays(walls, 400);
    for (double v : {inf, -inf, nan, 1e300, -1e300})
        for (Ray r : {Ray{v, 0, 1, 1}, Ray{0, v, 1, 1}, Ray{0, 0, v, 1}, Ray{0, 0, 1, v}, Ray{0, 0, v, v}})
            rays.push_back(r);
    expect_same(walls, rays);
    expect_same(unloadable, rays);
}

// Walls that end just short of the origin's x, on the side a ray leaves
// behind, or just past it: the side split may leave a wall out only when
// no rounding could bring its crossing in front. Rays at every slope,
// nearly along x too, where the split's margin is too wide and all walls
// are searched.
TEST_F(RayBatch, WallsJustBehindTheOriginOnEitherSide) {
    const double gaps[] = {0.0, 1e-300, 1e-15, 1e-12, 0x1p-22, 0x1p-21, 0x1p-20, 0x1p-19, 1e-5, 0.01, 0.5, 3.0};
    Maker m(11);
    for (double x : {0.0, 7.25, -1234.5, 1e6})
        for (double gap : gaps) {
            SCOPED_TRACE("origin x " + std::to_string(x) + ", gap " + std::to_string(gap));
            // One gap at a time, so that no nearer wall hides the one that matters.
            std::vector<Wall> walls;
            for (double sign : {1.0, -1.0}) {
                double edge = x - sign * gap;   // the wall ends here, reaching away from the origin
                for (double far : {0.5, 40.0}) {
                    double other = edge - sign * far;
                    walls.push_back(loaded(edge, -far, other, far));
                    walls.push_back(loaded(other, far * 0.5, edge, -far * 0.25));
                    walls.push_back(loaded(edge, -far, edge, far));   // upright
                    walls.push_back(loaded(std::nextafter(edge, sign * inf), 1.0, other, 1.0 + far));
                }
            }
            refresh_wall_batch(batch_.get(), walls.data(), static_cast<int>(walls.size()));
            split_wall_batch(batch_.get(), x, sides_.get());
            // The estimate's count of the lanes, without the split.
            SideLanes counted = count_side_lanes(batch_.get(), x);
            EXPECT_EQ(counted.right, sides_->right.sloped_lanes + sides_->right.upright_lanes);
            EXPECT_EQ(counted.left, sides_->left.sloped_lanes + sides_->left.upright_lanes);
            if (gap >= 1e-5) {
                EXPECT_LT(sides_->right.sloped + sides_->right.upright, static_cast<int>(walls.size()));
                EXPECT_LT(sides_->left.sloped + sides_->left.upright, static_cast<int>(walls.size()));
            }
            std::vector<Ray> rays;
            for (double y : {0.0, -0.3, 2.5, 1e-9})
                for (double dy : {1.0, -1.0, 0.3, -0.01, 1e-5, -1e-7, 1e-12, 0.0, 5.0})
                    for (double dx : {1.0, -1.0, 0.0011, -0.0011, 0.02, 3.0}) rays.push_back(Ray{x, y, dx, dy});
            for (int i = 0; i < 50; ++i) {
                Ray r = m.ray(walls);
                r.x = x;
                rays.push_back(r);
            }
            expect_same(walls, rays);
            if (HasFailure()) return;
        }
}

// The batch follows the walls: any change, even 0.0 to -0.0, rebuilds it;
// counts beyond the room are cut, negative ones are none.
TEST_F(RayBatch, TheBatchFollowsItsWalls) {
    std::vector<Wall> walls = {loaded(-5, 10, 5, 10), loaded(-5, 20, 5, 20)};
    refresh_wall_batch(batch_.get(), walls.data(), 2);
    EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 0.1, 1, 1.1, 1e6).wall, 0);
    walls[0] = loaded(-5, 30, 5, 30);
    refresh_wall_batch(batch_.get(), walls.data(), 2);
    EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 0.1, 1, 1.1, 1e6).wall, 1);

    // 0.0 and -0.0 compare equal but are different bits: the copy is taken again.
    walls = {loaded(0.0, 5, 0.0, 9)};
    refresh_wall_batch(batch_.get(), walls.data(), 1);
    walls[0].x2 = -0.0;
    refresh_wall_batch(batch_.get(), walls.data(), 1);
    EXPECT_EQ(bits(batch_->walls[0].x2), bits(-0.0));

    refresh_wall_batch(batch_.get(), walls.data(), -4);
    EXPECT_EQ(batch_->count, 0);
    EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 0.1, 1, 1.1, 1e6).wall, -1);
    EXPECT_EQ(nearest_in_batch(batch_.get(), 0, 0, 0.1, 1, 1.1, 1e6).nearest, 1e6);

    Maker m(3);
    std::vector<Wall> many = m.walls(wall_batch_capacity + 20);
    refresh_wall_batch(batch_.get(), many.data(), static_cast<int>(many.size()));
    EXPECT_EQ(batch_->count, wall_batch_capacity);
    many.resize(wall_batch_capacity);
    expect_same(many, m.rays(many, 10));
}

}   // namespace
