#include <gtest/gtest.h>

#include <cstdio>

#include "platform/host/present/smooth_pacing.h"

namespace {

TEST(SmoothPacing, BetweenRunsFromTheLastGameFrameOverOnePeriod) {
    SmoothPacing p(1000, 60.0);
    EXPECT_EQ(p.between(5), 1.0);   // before any game frame: the screen as it is
    p.game_frame(100, 55.0);
    EXPECT_EQ(p.between(100), 0.0);
    EXPECT_DOUBLE_EQ(p.between(111), 0.2);
    EXPECT_EQ(p.between(155), 1.0);
    EXPECT_EQ(p.between(900), 1.0);   // a game that waits: the last frame, still
    p.game_frame(155, 55.0);
    EXPECT_EQ(p.between(155), 0.0);
}

TEST(SmoothPacing, PresentsAtTheDisplaysRateWithoutBursts) {
    SmoothPacing p(6000, 60.0);   // 100 readings a refresh
    EXPECT_EQ(p.until_next_present(0), 0u);
    p.presented(0);
    EXPECT_EQ(p.until_next_present(40), 60u);
    p.presented(103);   // a little late: the one after is still due at 200
    EXPECT_EQ(p.until_next_present(150), 50u);
    p.presented(700);   // far behind: one interval from now, not five at once
    EXPECT_EQ(p.until_next_present(700), 100u);
    SmoothPacing odd(6000, 0.0);   // no rate reported: 60
    odd.presented(0);
    EXPECT_EQ(odd.until_next_present(0), 100u);
}

TEST(RateCounter, CountsOverAboutASecond) {
    RateCounter r(1000);
    EXPECT_EQ(r.rate(0), 0.0);
    for (int t = 0; t < 1000; t += 20) r.count(t);   // 50 a second
    EXPECT_EQ(r.rate(999), 0.0);   // not a whole second yet
    r.count(1000);
    EXPECT_DOUBLE_EQ(r.rate(1000), 50.0);
    EXPECT_DOUBLE_EQ(r.rate(2500), 50.0);   // kept until the next second is whole
    EXPECT_DOUBLE_EQ(r.rate(3000), 0.0);   // two seconds without a frame
}

// The game's 18.2 frames a second, each a millisecond or two late as a
// sleep wakes, looked at 60 times a second: it reads 18.2 every time.
TEST(RateCounter, ASteadyRateReadsSteady) {
    RateCounter r(1000000);
    const double period = 1e6 * 65536 / 1193182;
    std::uint64_t next = 0;
    for (int frame = 0; frame < 400; ++frame) {
        const std::uint64_t at = static_cast<std::uint64_t>(frame * period) + (frame * 7919 % 2000);
        for (; next < at; next += 16667)
            if (next > 1100000) {
                char text[16];
                std::snprintf(text, sizeof text, "%.1f", r.rate(next));
                ASSERT_STREQ(text, "18.2") << next;
            }
        r.count(at);
    }
}

}   // namespace
