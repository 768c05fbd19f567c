// A tap must be seen by at least one frame: a break waits for a frame shown
// after its make (or a quarter second), and the bytes behind it keep their place.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/present/key_pacing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void push(KeyPacing& p, const Bytes& b) { p.push(b.data(), b.size()); }

Bytes release(KeyPacing& p, unsigned long long frames, std::uint64_t ms) {
    Bytes out;
    p.release(frames, ms, out);
    return out;
}

TEST(KeyPacing, TapInOneBatchReachesTwoFrames) {
    KeyPacing p;
    push(p, {0x01, 0x81});
    EXPECT_EQ(release(p, 5, 1000), Bytes({0x01}));
    EXPECT_EQ(release(p, 5, 1010), Bytes());   // the same frame: Esc stays down
    EXPECT_EQ(release(p, 6, 1060), Bytes({0x81}));
    EXPECT_TRUE(p.empty());
}

TEST(KeyPacing, PrefixTravelsWithItsCode) {
    KeyPacing p;
    push(p, {0xE0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(release(p, 0, 0), Bytes({0xE0, 0x48}));
    EXPECT_EQ(release(p, 1, 0), Bytes({0xE0, 0xC8}));
}

TEST(KeyPacing, BytesBehindAHeldBreakWait) {
    KeyPacing p;
    push(p, {0x1E, 0x9E, 0x30});   // A tapped, then B pressed
    EXPECT_EQ(release(p, 3, 0), Bytes({0x1E}));
    EXPECT_EQ(release(p, 4, 0), Bytes({0x9E, 0x30}));
}

TEST(KeyPacing, WithoutFramesABreakWaitsAQuarterSecond) {
    KeyPacing p;
    push(p, {0x01, 0x81});
    EXPECT_EQ(release(p, 0, 100), Bytes({0x01}));
    EXPECT_EQ(release(p, 0, 100 + KeyPacing::longest_hold_ms - 1), Bytes());
    EXPECT_EQ(release(p, 0, 100 + KeyPacing::longest_hold_ms), Bytes({0x81}));
}

TEST(KeyPacing, BreaksThatNeedNoWaitGoAtOnce) {
    KeyPacing p;
    // A key pressed in an earlier frame; a break with no make seen; and the
    // grey key E0 48 is not keypad 48.
    push(p, {0x1E});
    EXPECT_EQ(release(p, 1, 0), Bytes({0x1E}));
    push(p, {0x9E, 0xB0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(release(p, 2, 0), Bytes({0x9E, 0xB0, 0x48, 0xE0, 0xC8}));
}

TEST(KeyPacing, TypematicMakesPassAndTheBreakFollowsAFrameLater) {
    KeyPacing p;
    push(p, {0x48, 0x48, 0x48, 0xC8});
    EXPECT_EQ(release(p, 7, 0), Bytes({0x48, 0x48, 0x48}));
    EXPECT_EQ(release(p, 8, 0), Bytes({0xC8}));
}

}   // namespace
