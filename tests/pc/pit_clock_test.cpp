#include <gtest/gtest.h>

#include "platform/pc/pit_clock.h"

namespace {

// A counter at the timer's own input rate makes the arithmetic plain.
constexpr std::uint64_t hz = PitClock::input_hz;

TEST(PitClock, TheStandardRateIsOneTickPer65536Cycles) {
    PitClock c(hz, 1000);
    EXPECT_EQ(c.tick(1000), 0);
    EXPECT_EQ(c.tick(1000 + 65535), 0);
    EXPECT_EQ(c.tick(1000 + 65536), 1);
    EXPECT_EQ(c.until_next_tick(1000 + 65536), 65536u);
    // About 18.2 a second, by a one-second counter.
    PitClock seconds(1000000, 0);
    EXPECT_EQ(seconds.tick(1000000), 18);
    EXPECT_EQ(seconds.tick(10 * 1000000), 182);
}

TEST(PitClock, ANewDivisorStartsAPeriodAndKeepsTheTicksBefore) {
    PitClock c(hz, 0);
    c.set_divisor(0x1234, 3 * 65536 + 100);   // three ticks so far
    EXPECT_EQ(c.tick(3 * 65536 + 100), 3);
    EXPECT_EQ(c.tick(3 * 65536 + 100 + 0x1233), 3);
    EXPECT_EQ(c.tick(3 * 65536 + 100 + 0x1234), 4);
    EXPECT_EQ(c.tick(3 * 65536 + 100 + 10 * 0x1234), 13);
    EXPECT_EQ(c.until_next_tick(3 * 65536 + 100 + 10 * 0x1234 + 4), 0x1234u - 4);
    // 1234h (4660): about 256 ticks a second.
    PitClock seconds(1000000, 0);
    seconds.set_divisor(0x1234, 0);
    EXPECT_EQ(seconds.tick(1000000), 256);
    // 0 counts as 65,536 and FFFFh is one cycle shorter.
    seconds.set_divisor(0, 1000000);
    EXPECT_EQ(seconds.tick(2000000), 256 + 18);
    PitClock ffff(hz, 0);
    ffff.set_divisor(0xFFFF, 0);
    EXPECT_EQ(ffff.tick(65535), 1);
}

TEST(PitClock, TheWordWraps) {
    PitClock c(hz, 0);
    c.set_divisor(1, 0);
    EXPECT_EQ(c.tick(65535), 0xFFFF);
    EXPECT_EQ(c.tick(65536), 0x0000);
}

}   // namespace
