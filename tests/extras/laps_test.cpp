#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "common/loaded_wall.h"
#include "extras/laps.h"
#include "maths/trig.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The frames at which a path of positions, one a frame from the start,
// ends a lap.
std::vector<int> lap_ends(const StartGate& gate, const std::function<Point(int)>& at, int frames) {
    LapRule rule = lap_rule(gate);
    std::vector<int> ends;
    Point last{0.0, 1.0};
    for (int f = 1; f <= frames; ++f) {
        Point p = at(f);
        if (lap_step(&rule, last.x, last.y, p.x, p.y)) ends.push_back(f);
        last = p;
    }
    return ends;
}

const StartGate ring_gate{-5.0, 5.0};

// A circle of radius r through the start, n frames round, turning right
// (clockwise seen from above, +y up) or left.
Point circle(int f, int n, double r, bool right) {
    double a = 2.0 * pi * (f + 0.5) / n;   // never on the gate's line itself
    double cx = right ? r : -r;
    return Point{cx - (right ? r : -r) * cr_cos(a), 1.0 + r * cr_sin(a)};
}

TEST(LapRule, ALoopCountsOnceAtTheGate) {
    for (bool right : {true, false}) {
        auto ends = lap_ends(
            ring_gate, [right](int f) { return circle(f, 60, 9.5, right); }, 250);
        EXPECT_EQ(ends, (std::vector<int>{60, 120, 180, 240})) << right;
    }
}

TEST(LapRule, AFigureOfEightCountsOnceALoop) {
    // Two lobes crossing at (-x0, 20), the start on the lower one; the way
    // back passes the gate's line beyond its end.
    const double t0 = cr_acos(19.0 / 21.0), x0 = 12.0 * cr_sin(2.0 * t0);
    auto at = [=](int f) {
        double t = t0 + 2.0 * pi * (f + 0.5) / 120;
        return Point{12.0 * cr_sin(2.0 * t) - x0, 20.0 - 21.0 * cr_cos(t)};
    };
    EXPECT_EQ(lap_ends(ring_gate, at, 370), (std::vector<int>{120, 240, 360}));
}

TEST(LapRule, BackAndForthSpinningAndBackwardsNeverCount) {
    struct Case {
        const char* name;
        std::function<Point(int)> at;
    };
    const Case cases[] = {
        {"back and forth over the gate",
         [](int f) {
             return Point{0.0, 1.0 + 3.0 * cr_sin(f * 0.3)};
         }},
        {"spinning on it",
         [](int f) {
             return Point{0.3 * cr_cos(f * 1.0), 1.0 + 0.3 * cr_sin(f * 1.0)};
         }},
        // Round the ring the wrong way: every crossing goes back.
        {"the ring backwards", [](int f) { return circle(-f, 60, 9.5, true); }},
        // Out past the far mark and back the way it came, then over the gate again.
        {"out and back",
         [](int f) {
             return Point{0.0, 1.0 + 40.0 * cr_sin(f * pi / 50.0)};
         }},
        // Small loops round the gate's end: forward over it, back beside it.
        {"round the gate's end",
         [](int f) {
             double a = 2.0 * pi * f / 30;
             return Point{5.0 - 2.0 * cr_cos(a), 1.0 + 2.0 * cr_sin(a)};
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(lap_ends(ring_gate, c.at, 600), std::vector<int>{}) << c.name;
}

TEST(LapRule, ABackwardCrossingIsPaidBackBeforeALapCounts) {
    // Reverse over the gate, come forward again, then a loop: one lap, at its end.
    auto at = [](int f) {
        if (f <= 10) return Point{0.0, 1.0 - 0.2 * f};
        if (f <= 20) return Point{0.0, -1.0 + 0.2 * (f - 10)};
        return circle(f - 20, 60, 9.5, true);
    };
    EXPECT_EQ(lap_ends(ring_gate, at, 90), std::vector<int>{80});
}

TEST(StartGate, ReachesTheNearestWallOnEachSideOr50) {
    Texture tex{64, 64, nullptr};
    auto wall = [&tex](double x1, double y1, double x2, double y2) { return loaded_wall(x1, y1, x2, y2, &tex); };
    std::vector<Wall> walls{wall(-7, -5, -7, 50), wall(5, -5, 5, 50), wall(12, -5, 12, 50), wall(-5, 50, 5, 50)};
    StartGate gate = start_gate(walls.data(), static_cast<int>(walls.size()));
    EXPECT_NEAR(gate.left, -7.0, 1e-6);
    EXPECT_NEAR(gate.right, 5.0, 1e-6);
    walls = {wall(2000, -5, 2000, 50)};   // beyond 1,000 on the right, none on the left
    gate = start_gate(walls.data(), 1);
    EXPECT_DOUBLE_EQ(gate.left, -50.0);
    EXPECT_DOUBLE_EQ(gate.right, 50.0);
}

TEST(RaceTime, MinutesSecondsAndHundredthsOfTheGamesClock) {
    struct Case {
        unsigned long long frames;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00.00"},    {1, "0:00.05"},      {60, "0:03.29"},
        {18, "0:00.98"},   {19, "0:01.04"},     {1092, "0:59.97"},
        {1093, "1:00.03"}, {65536, "59:59.59"}, {1000000000000ull, "915423352:34.22"},
    };
    for (const Case& c : cases) EXPECT_EQ(race_time(c.frames), c.text) << c.frames;
}

}   // namespace
