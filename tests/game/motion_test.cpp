// The motion step frame by frame: friction and keys, the limits, the probes
// that stop the hoverpad 1.6 short of walls, the turn and its wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "assets/track.h"
#include "common/loaded_wall.h"
#include "game/game.h"
#include "game/view.h"
#include "input/keyboard.h"
#include "maths/trig.h"


namespace {

// Drives motion_step alone, with no machine and no track file: a test sets the player, writes keys
// straight into key_table, adds walls and counts frames. The key table and num_walls are globals
// shared with other tests, so they are cleared before and after each test.
class MotionTest : public testing::Test {
protected:
    MotionTest() : game_(std::make_unique<Game>()) {
        release_all();
        num_walls = 0;
        game_->player = {0.0, 1.0, 0.0, 0.0, 0.0};
        // The game borrows this vector's storage. It is sized once at 256 and must not grow, or
        // the pointer would dangle.
        game_->walls = walls_.data();
    }
    ~MotionTest() override {
        release_all();
        num_walls = 0;
    }

    static void release_all() {
        for (int i = 0; i < key_table_size; ++i) key_table[i] = 0;
    }
    static void hold(std::uint8_t key, bool down = true) { key_table[key] = down ? 1 : 0; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) motion_step(game_.get());
    }

    // A wall as the track loader stores it.
    void add_wall(double x1, double y1, double x2, double y2) {
        walls_.at(static_cast<std::size_t>(num_walls++)) = loaded_wall(x1, y1, x2, y2);
        // The motion step finds walls through an index built from the list, so the index has to be
        // renewed after each change or the new wall would go unseen.
        index_game_walls(game_.get());
    }

    Player& p() { return game_->player; }

    std::unique_ptr<Game> game_;
    std::vector<Wall> walls_ = std::vector<Wall>(256);
};

// Friction of 0.03 comes off before the key adds 0.08. From rest there is nothing to take off, so
// frame 1 gives 0.08 and moves by it at once; each later frame gains 0.05. Frame 19 is 0.08 + 18 x
// 0.05 = 0.98, and frame 20 would reach 1.03 but is held at 1.0.
TEST_F(MotionTest, HoldingUpFromRest) {
    hold(key_up);
    frames(1);
    EXPECT_EQ(p().speed, 0.08);
    EXPECT_EQ(p().y, 1.08);
    EXPECT_EQ(p().x, 0.0);
    frames(17);
    EXPECT_LT(p().speed, 0.98 - 1e-9);
    frames(1);   // 19
    EXPECT_NEAR(p().speed, 0.98, 1e-9);
    EXPECT_LT(p().speed, 1.0);
    for (int i = 20; i <= 30; ++i) {
        frames(1);
        EXPECT_EQ(p().speed, 1.0) << "frame " << i;
    }
}

TEST_F(MotionTest, ReleasingUpAtFullSpeed) {
    p().speed = 1.0;
    // 33 frames of friction take off 0.99. The 0.01 left is less than one step, so the next frame
    // ends at zero instead of going negative.
    frames(33);
    EXPECT_GT(p().speed, 0.0);
    EXPECT_NEAR(p().speed, 0.01, 1e-9);
    frames(1);
    EXPECT_EQ(p().speed, 0.0);
}

TEST_F(MotionTest, HoldingRightThenLettingGo) {
    hold(key_right);
    for (int i = 1; i <= 13; ++i) {
        frames(1);
        // The key adds 0.9 and friction takes 0.5, a net 0.4 after the first frame. Frame 13 is at
        // 5.7, and frame 14 would be 6.1 but for the limit of 6.0.
        EXPECT_NEAR(p().turn_rate, 0.9 + 0.4 * (i - 1), 1e-9) << "frame " << i;
    }
    for (int i = 14; i <= 20; ++i) {
        frames(1);
        EXPECT_EQ(p().turn_rate, 6.0) << "frame " << i;
    }
    hold(key_right, false);
    frames(11);
    EXPECT_EQ(p().turn_rate, 0.5);
    frames(1);
    EXPECT_EQ(p().turn_rate, 0.0);
}

TEST_F(MotionTest, HoldingLeftTurnsTheOtherWay) {
    hold(key_left);
    frames(20);
    EXPECT_EQ(p().turn_rate, -6.0);
}

// A value no larger than one friction step, 0.03 for speed and 0.5 for turn, becomes zero, the
// step itself included; anything larger keeps its sign and loses the step.
TEST_F(MotionTest, FrictionSnapsToZeroWithinItsStep) {
    struct Case {
        double speed, turn_rate, speed_after, turn_after;
    } cases[] = {
        {0.03, 0.5, 0.0, 0.0},        {-0.03, -0.5, 0.0, 0.0}, {0.031, 0.6, 0.001, 0.1},
        {-0.031, -0.6, -0.001, -0.1}, {0.5, 3.0, 0.47, 2.5},   {-0.5, -3.0, -0.47, -2.5},
    };
    for (const auto& c : cases) {
        p() = {0.0, 1.0, c.speed, 0.0, c.turn_rate};
        frames(1);
        EXPECT_NEAR(p().speed, c.speed_after, 1e-12) << c.speed;
        EXPECT_NEAR(p().turn_rate, c.turn_after, 1e-12) << c.turn_rate;
        // The tolerance above would let a tiny remainder through, so a stop is also compared
        // exactly.
        if (c.speed_after == 0.0) {
            EXPECT_EQ(p().speed, 0.0);
        }
        if (c.turn_after == 0.0) {
            EXPECT_EQ(p().turn_rate, 0.0);
        }
    }
}

// The pushes cancel and friction alone is left: 0.5 - 0.03 and 2.0 - 0.5.
TEST_F(MotionTest, OppositeKeysCancel) {
    hold(key_up);
    hold(key_down);
    hold(key_left);
    hold(key_right);
    p().speed = 0.5;
    p().turn_rate = 2.0;
    frames(1);
    EXPECT_NEAR(p().speed, 0.47, 1e-12);
    EXPECT_NEAR(p().turn_rate, 1.5, 1e-12);
}

TEST_F(MotionTest, HeadingWraps) {
    struct Case {
        double heading, turn_rate, speed, heading_after;
    } cases[] = {
        {359.0, 2.5, 0.0, 1.0},   // turn +2 after friction
        {1.0, -2.5, 0.0, 359.0}, {354.0, 6.5, 0.0, 0.0},   // exactly 360 wraps to 0
        {10.0, 1.5, 0.5, 11.0},   // forward: heading grows with the turn
        {10.0, 1.5, -0.5, 9.0},   // reversing: the other way
        {0.5, 1.5, -0.5, 359.5},
    };
    for (const auto& c : cases) {
        p() = {0.0, 1.0, c.speed, c.heading, c.turn_rate};
        frames(1);
        // Exact comparison works because these headings and turns are all multiples of a half,
        // which doubles hold without rounding. For example, 354 + (6.5 - 0.5) is exactly 360 and
        // becomes 0.
        EXPECT_EQ(p().heading, c.heading_after) << c.heading << " turned by " << c.turn_rate;
    }
}

TEST_F(MotionTest, StandingStillTurnsOnTheSpotEvenAtAWall) {
    add_wall(-10, 1.5, 10, 1.5);   // 0.5 ahead: a probe would stop any move
    hold(key_right);
    frames(3);
    EXPECT_EQ(p().x, 0.0);
    EXPECT_EQ(p().y, 1.0);
    EXPECT_EQ(p().speed, 0.0);
    EXPECT_GT(p().heading, 0.0);
}

// With 0.017453 a degree, heading + 90 is a hair short of a right angle, so
// the right probe's origin leads the centre by 0.8 cos r (about 2.1e-5) and
// the left one trails by about 6.3e-5: facing a wall ahead the right probe
// is the nearest, backing onto one behind the left.
const double right_lead = 0.8 * cr_cos(90.0 * 0.017453);
// This value is negative, so adding it to the centre gives the left probe's origin, slightly
// nearer a wall behind.
const double left_lead = 0.8 * cr_cos(270.0 * 0.017453);

TEST_F(MotionTest, FullSpeedAtALongWallEndsExactly1_6ShortAndStays) {
    add_wall(-100, 10, 100, 10);
    p().speed = 1.0;
    hold(key_up);
    for (int i = 1; i <= 7; ++i) {
        frames(1);
        // Going from 7 to 8 still leaves 2.0 to the wall, more than 1.6, so the step is whole.
        // Only the next one has to be shortened.
        EXPECT_EQ(p().y, 1.0 + i) << "frame " << i;   // 1.0 a frame while clear
    }
    frames(1);   // from 8 the step is cut to about 0.4
    EXPECT_NEAR(10.0 - (p().y + right_lead), 1.6, 1e-12);
    double stopped = p().y;
    frames(10);
    // Exact equality: with the key still held, the hoverpad must not creep forward by even a
    // rounding error.
    EXPECT_EQ(p().y, stopped);

    hold(key_up, false);
    hold(key_down);
    frames(5);
    EXPECT_LT(p().y, stopped - 0.5);   // backing away is free
}

TEST_F(MotionTest, ReversingAtAWallBehindStopsToo) {
    add_wall(-100, -10, 100, -10);
    p().speed = -1.0;
    hold(key_down);
    frames(30);
    EXPECT_NEAR((p().y + left_lead) - (-10.0), 1.6, 1e-12);
    // Being stopped must not turn the reversing speed into a forward one.
    EXPECT_LE(p().speed, 0.0);
}

// At heading 0 the side probes run along x = 0.8 and x = -0.8. A wall from 0.85 to 1.5 misses them
// all, while one from -0.3 to 0.3 slips between those two and is met only from the centre.
TEST_F(MotionTest, SideProbesWatch0_8ToEitherSide) {
    struct Case {
        const char* name;
        double x1, x2;
        bool stops;
    } cases[] = {
        {"right_only", 0.5, 1.0, true},
        {"left_only", -1.0, -0.5, true},
        {"beyond_the_right_probe", 0.85, 1.5, false},
        {"between_the_probes", -0.3, 0.3, true},
    };
    for (const auto& c : cases) {
        // Resetting the count makes add_wall reuse the first slot, so each case has its own wall
        // and no other.
        num_walls = 0;
        add_wall(c.x1, 10, c.x2, 10);
        p() = {0.0, 1.0, 1.0, 0.0, 0.0};
        hold(key_up);
        frames(20);
        if (c.stops) {
            EXPECT_LT(p().y, 10.0 - 1.5) << c.name;
            EXPECT_GT(p().y, 10.0 - 1.7) << c.name;
        } else {
            // Unhindered, 20 frames at 1.0 reach 21; a stopped run ends near 8.4.
            EXPECT_GT(p().y, 15.0) << c.name;
        }
    }
}

TEST_F(MotionTest, NothingWithinReachLeavesTheSpeedAlone) {
    add_wall(-100, 400, 100, 400);
    p().speed = 1.0;
    hold(key_up);
    frames(5);
    EXPECT_EQ(p().y, 6.0);
    EXPECT_EQ(p().speed, 1.0);
}

TEST_F(MotionTest, MovesAlongTheHeading) {
    p() = {0.0, 0.0, 1.0, 90.0, 0.0};
    hold(key_up);
    frames(1);
    EXPECT_NEAR(p().x, 1.0, 1e-9);
    // The looser tolerance is for the degree factor: 90 x 0.017453 falls about 2.6e-5 short of a
    // right angle, so a little of the move goes into y.
    EXPECT_NEAR(p().y, 0.0, 1e-4);
    EXPECT_EQ(p().x, cr_sin(90.0 * 0.017453) * 1.0);
}

// Esc only raises the flag; speed and position come out as in any first frame with up held.
TEST_F(MotionTest, EscSetsQuitAndTheStepStillRuns) {
    hold(key_esc);
    hold(key_up);
    frames(1);
    EXPECT_EQ(game_->quit, 1);
    EXPECT_EQ(p().speed, 0.08);
    EXPECT_EQ(p().y, 1.08);

    hold(key_esc, false);
    frames(1);
    EXPECT_EQ(game_->quit, 1);   // once set it stays
}

}   // namespace
