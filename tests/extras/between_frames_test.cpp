/*
 * Checks that player_between gives the state a fraction t of the way between two players: the end
 * states unchanged, the heading along the shorter arc, the other values checked in proportion to
 * t.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "extras/between_frames.h"

namespace {

TEST(PlayerBetween, TheEndsAreTheFramesThemselves) {
    Player from{0.1, 0.2, 0.3, 359.7, -6.0}, to{1.0 / 3.0, 7.0, 1.0, 2.9, 6.0};
    for (double t : {0.0, -1.0}) {
        Player p = player_between(from, to, t);
        // Comparing bytes catches even a last-digit rounding change, as from + (to - from) * t
        // could cause. Fractions beyond 0 and 1 give the nearer end.
        EXPECT_EQ(std::memcmp(&p, &from, sizeof p), 0) << t;
    }
    for (double t : {1.0, 2.0}) {
        Player p = player_between(from, to, t);
        EXPECT_EQ(std::memcmp(&p, &to, sizeof p), 0) << t;
    }
}

TEST(PlayerBetween, HeadingTurnsTheShortWayAndStaysInRange) {
    struct Case {
        double from, to, t, heading;
    };
    // From 350 to 10 is +20 through north: a quarter gives 355, and half reaches 360, which must
    // come back as 0.
    const Case cases[] = {
        {350.0, 10.0, 0.5, 0.0}, {350.0, 10.0, 0.25, 355.0}, {10.0, 350.0, 0.75, 355.0},
        {10.0, 350.0, 0.5, 0.0}, {90.0, 96.0, 0.5, 93.0},    {354.0, 0.0, 0.5, 357.0},
    };
    for (const Case& c : cases) {
        Player p = player_between(Player{0, 0, 0, c.from, 0}, Player{0, 0, 0, c.to, 0}, c.t);
        EXPECT_DOUBLE_EQ(p.heading, c.heading) << c.from << " to " << c.to << " at " << c.t;
        EXPECT_GE(p.heading, 0.0);
        EXPECT_LT(p.heading, 360.0);
    }
}

TEST(PlayerBetween, PositionAndTurnRateInAStraightLine) {
    Player p = player_between(Player{0, 1, 0, 0, -6}, Player{4, 3, 1, 0, 6}, 0.25);
    EXPECT_DOUBLE_EQ(p.x, 1.0);
    EXPECT_DOUBLE_EQ(p.y, 1.5);
    EXPECT_DOUBLE_EQ(p.turn_rate, -3.0);
}

}   // namespace
