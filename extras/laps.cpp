#include "extras/laps.h"

#include <cmath>
#include <cstdio>

#include "maths/trig.h"
#include "render/wall_by_wall.h"

namespace {

// How far the nearest wall is from the start on a ray the game would cast at
// this heading. Its direction is the game's (sine and cosine of heading x
// 0.017453), never exactly along x: check_intersect's in-front test reads
// only y, and a ray with no y at all would find the walls behind it too.
double reach(const Wall* walls, int count, double heading) {
    double dx, dy;
    cr_sincos(heading * 0.017453, &dx, &dy);
    RayHit hit = nearest_wall_by_wall(walls, count, 0.0, 1.0, dx, dy, 0.0, 1000.0 * 1000.0);
    return hit.wall < 0 ? 50.0 : std::sqrt(hit.nearest);
}

}   // namespace

StartGate start_gate(const Wall* walls, int count) {
    return StartGate{-reach(walls, count, 270.0), reach(walls, count, 90.0)};
}

LapRule lap_rule(const StartGate& gate) {
    LapRule rule;
    rule.gate = gate;
    rule.far = gate.right - gate.left;
    return rule;
}

bool lap_step(LapRule* rule, double x0, double y0, double x1, double y1) {
    // sqrt of the sum, not the C library's hypot, whose last bit may differ
    // between machines: a lap ends on the same frame everywhere.
    double ax = x1, ay = y1 - 1.0;
    if (std::sqrt(ax * ax + ay * ay) > rule->far) rule->been_far = true;
    bool ahead = y1 > 1.0;
    if (ahead == rule->ahead) return false;
    rule->ahead = ahead;
    double x = x0 + (x1 - x0) * ((1.0 - y0) / (y1 - y0));
    if (!(x >= rule->gate.left && x <= rule->gate.right)) return false;   // round the gate's end
    rule->crossings += ahead ? 1 : -1;
    if (!ahead || rule->crossings <= rule->highest) return false;
    rule->highest = rule->crossings;
    if (!rule->been_far) return false;
    rule->been_far = false;
    return true;
}

std::string race_time(unsigned long long frames) {
    // frames x 65,536 / 1,193,182 seconds, in hundredths: no overflow below
    // 2.8 x 10^12 frames (a run has at most 10^12).
    unsigned long long hundredths = frames * 6553600ull / 1193182ull;
    char text[48];
    std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}
