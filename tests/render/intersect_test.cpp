// The ray-wall test case by case: which of the four cases a ray and wall
// fall into, the bounds of each test, and when the output point is written.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "common/loaded_wall.h"
#include "render/intersect.h"
#include "render/to_int16.h"

namespace {

constexpr double sentinel_x = 12345.0, sentinel_y = -54321.0;
constexpr bool untouched = false, written = true;

struct RayCase {
    const char* name;
    double x, y, dx, dy;
    double x1, y1, x2, y2;
    double result;
    bool writes;   // whether the output point is written
    double hit_x, hit_y;   // what it holds then
};

std::ostream& operator<<(std::ostream& os, const RayCase& c) { return os << c.name; }

class CheckIntersect : public testing::TestWithParam<RayCase> {};

std::string case_name(const testing::TestParamInfo<RayCase>& info) { return info.param.name; }

TEST_P(CheckIntersect, ResultAndOutputPoint) {
    const RayCase& c = GetParam();
    // An upright wall's line is never read: poisoned, a read shows.
    Wall wall = loaded_wall(c.x1, c.y1, c.x2, c.y2, nullptr, std::numeric_limits<double>::quiet_NaN());
    Wall before = wall;
    Point hit{sentinel_x, sentinel_y};
    double d = check_intersect(c.x, c.y, c.dx, c.dy, &wall, &hit);
    EXPECT_EQ(d, c.result);
    if (c.writes) {
        EXPECT_EQ(hit.x, c.hit_x);
        EXPECT_EQ(hit.y, c.hit_y);
    } else {
        EXPECT_EQ(hit.x, sentinel_x);
        EXPECT_EQ(hit.y, sentinel_y);
    }
    EXPECT_EQ(wall.x1, before.x1);
    EXPECT_EQ(wall.y2, before.y2);
}

// Case 1: ray and wall both upright.
// A table laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(BothUpright, CheckIntersect, testing::Values(
    RayCase{"other_x", 1, 0, 0, 1, 0, 5, 0, 10, -1.0, untouched, 0, 0},
    RayCase{"nearer_end_ahead", 0, 0, 0, 1, 0, 5, 0, 10, 25.0, written, 0, 5},
    RayCase{"nearer_end_second", 0, 0, 0, 1, 0, 10, 0, 5, 25.0, written, 0, 5},
    // The origin between the ends: the nearer end lies behind, though the
    // wall goes on ahead; the rejected end stays in the output point.
    RayCase{"nearer_end_behind", 0, 5, 0, 1, 0, 3, 0, 10, -1.0, written, 0, 3},
    RayCase{"tie_takes_second", 0, 0, 0, 1, 0, -4, 0, 4, 16.0, written, 0, 4},
    RayCase{"tie_second_behind", 0, 0, 0, 1, 0, 4, 0, -4, -1.0, written, 0, -4},
    // 2.1 and 2.9 both cut to 2: a tie, so the farther second end is taken.
    RayCase{"whole_units_tie", 0, 0, 0, 1, 0, 2.1, 0, 2.9, 2.9 * 2.9, written, 0, 2.9},
    RayCase{"looking_down", 0, 20, 0, -1, 0, 5, 0, 10, 100.0, written, 0, 10},
    RayCase{"end_at_origin_y", 0, 5, 0, 1, 0, 5, 0, 10, 0.0, written, 0, 5},
    // Beyond 16 bits the y distances saturate: 40000 -> 32767 and
    // -50000 -> -32768, so the first end is nearer. Wrapping would pick the
    // second, behind the origin.
    RayCase{"saturated_distances", 0, 0, 0, 1, 0, 40000, 0, -50000, 1.6e9, written, 0, 40000},
    // The band: 0.001 and -0.001 are upright (the ray is the line x = 0 and
    // the end nearer in y is behind); 0.0011 is sloped and meets the wall at
    // the origin's own height.
    RayCase{"band_plus", 0, 6, 0.001, 1, 0, 5, 0, 10, -1.0, written, 0, 5},
    RayCase{"band_minus", 0, 6, -0.001, 1, 0, 5, 0, 10, -1.0, written, 0, 5},
    RayCase{"outside_band", 0, 6, 0.0011, 1, 0, 5, 0, 10, 0.0, written, 0, 6}), case_name);
// clang-format on

// Case 2: upright ray, sloped wall.
// A table laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(UprightRay, CheckIntersect, testing::Values(
    RayCase{"crossing", 1, 0, 0, 1, 0, 5, 2, 7, 36.0, written, 1, 6},
    RayCase{"bounds_reversed", 1, 0, 0, 1, 2, 7, 0, 5, 36.0, written, 1, 6},
    RayCase{"through_end", 2, 0, 0, 1, 0, 5, 2, 7, 49.0, written, 2, 7},
    RayCase{"through_first_end", 0, 0, 0, 1, 0, 5, 2, 7, 25.0, written, 0, 5},
    RayCase{"outside_span", 3, 0, 0, 1, 0, 5, 2, 7, -1.0, untouched, 0, 0},
    RayCase{"behind_keeps_candidate", 1, 10, 0, 1, 0, 5, 2, 7, -1.0, written, 1, 6},
    RayCase{"looking_down", 1, 10, 0, -1, 0, 5, 2, 7, 16.0, written, 1, 6},
    RayCase{"origin_on_line", 1, 6, 0, 1, 0, 5, 2, 7, 0.0, written, 1, 6},
    RayCase{"small_dx_is_x", 1, 0, 0.001, 1, 0, 5, 2, 7, 36.0, written, 1, 6}), case_name);
// clang-format on

// Case 3: upright wall, sloped ray.
// A table laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(UprightWall, CheckIntersect, testing::Values(
    RayCase{"crossing", 0, 0, 1, 1, 5, 0, 5, 10, 50.0, written, 5, 5},
    RayCase{"through_end", 0, 0, 1, 1, 5, 5, 5, 10, 50.0, written, 5, 5},
    RayCase{"through_second_end", 0, 0, 1, 1, 5, 10, 5, 5, 50.0, written, 5, 5},
    RayCase{"outside_span", 0, 0, 1, 1, 5, 6, 5, 10, -1.0, untouched, 0, 0},
    RayCase{"behind_untouched", 10, 10, 1, 1, 5, 0, 5, 10, -1.0, untouched, 0, 0},
    RayCase{"ends_coincide", 0, 0, 1, 1, 5, 5, 5, 5, -1.0, untouched, 0, 0},
    // A level ray: the in-front product is 0, so the wall counts on either
    // side of the origin.
    RayCase{"level_ahead", 0, 3, 1, 0, 5, 0, 5, 10, 25.0, written, 5, 3},
    RayCase{"level_behind", 10, 3, 1, 0, 5, 0, 5, 10, 25.0, written, 5, 3},
    RayCase{"steep_left", 0, 0, -1, 2, -5, 0, -5, 20, 125.0, written, -5, 10}), case_name);
// clang-format on

// Case 4: both sloped.
// A table laid out by hand.
// clang-format off
INSTANTIATE_TEST_SUITE_P(BothSloped, CheckIntersect, testing::Values(
    RayCase{"crossing", 0, 0, 1, 1, 0, 4, 4, 0, 8.0, written, 2, 2},
    RayCase{"at_first_end", 0, 0, 1, 1, 2, 2, 4, 0, 8.0, written, 2, 2},
    RayCase{"at_second_end", 0, 0, 1, 1, 0, 4, 2, 2, 8.0, written, 2, 2},
    RayCase{"before_first_end", 0, 0, 1, 1, 3, 1, 4, 0, -1.0, untouched, 0, 0},
    RayCase{"past_second_end", 0, 0, 1, 1, 0, 4, 1, 3, -1.0, untouched, 0, 0},
    RayCase{"behind_keeps_candidate", 5, 5, 1, 1, 0, 4, 4, 0, -1.0, written, 2, 2},
    RayCase{"reverse_direction", 5, 5, -1, -1, 0, 4, 4, 0, 18.0, written, 2, 2},
    RayCase{"parallel_off_line", 0, 0, 1, 1, 0, 1, 4, 5, -1.0, untouched, 0, 0},
    RayCase{"on_line_nearer_first", 0, 0, 1, 1, 2, 2, 4, 4, 8.0, written, 2, 2},
    RayCase{"on_line_nearer_second", 0, 0, 1, 1, 4, 4, 2, 2, 8.0, written, 2, 2},
    // On the line no direction is looked at: the nearer end even behind.
    RayCase{"on_line_behind", 10, 10, 1, 1, 2, 2, 4, 4, 72.0, written, 4, 4},
    RayCase{"on_line_tie", 3, 3, 1, 1, 2, 2, 4, 4, 2.0, written, 4, 4},
    RayCase{"on_line_tie_reversed", 3, 3, 1, 1, 4, 4, 2, 2, 2.0, written, 2, 2},
    RayCase{"level_ray_behind", 10, 1, 1, 0, 0, 4, 4, 0, 49.0, written, 3, 1},
    RayCase{"level_wall", 0, 0, 1, 2, -10, 4, 10, 4, 20.0, written, 2, 4}), case_name);
// clang-format on

TEST(Distance, PlanMeasures) {
    EXPECT_EQ(distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(distance(3, 4, 0, 0), 5.0);
    double x1 = 0, y1 = 0, x2 = 3, y2 = 4;
    EXPECT_EQ(distance_squared(&x1, &y1, &x2, &y2), 25.0);
    double a = -1, b = 2, c = 2, e = -2;
    EXPECT_EQ(distance_squared(&a, &b, &c, &e), 25.0);
}

TEST(ToInt16, CutsTowardZeroAndSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double in;
        std::int16_t out;
    } cases[] = {
        {0.0, 0},         {1.9, 1},         {-1.9, -1},   {299.99, 299},      {32767.0, 32767},
        {32767.9, 32767}, {40000.0, 32767}, {inf, 32767}, {-32768.0, -32768}, {-32768.9, -32768},
        {-1e9, -32768},   {-inf, -32768},   {nan, 0},     {-0.5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(to_int16(c.in), c.out) << c.in;
}

}   // namespace
