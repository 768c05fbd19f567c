/*
 * Blends two game frames' player records into one for drawing in between.
 */
#include "extras/between_frames.h"

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }
}   // namespace

Player player_between(const Player& from, const Player& to, double t) {
    if (!(t > 0.0)) return from;
    if (t >= 1.0) return to;
    // From 350 to 10 the difference is -340, which becomes 20; halfway gives 360, wrapped to 0.
    double turn = to.heading - from.heading;
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    double heading = from.heading + turn * t;
    if (heading < 0.0) heading += 360.0;
    if (heading >= 360.0) heading -= 360.0;
    return Player{lerp(from.x, to.x, t), lerp(from.y, to.y, t), lerp(from.speed, to.speed, t), heading,
                  lerp(from.turn_rate, to.turn_rate, t)};
}
