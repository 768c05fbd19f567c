// A present is left out only when nothing it would draw has changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/present/shown_picture.h"

namespace {

// Checks when ShownPicture may say that a present would draw what is already there. Frame owns the
// pixels and the DAC, while screen and picture only point into it, so a change to the frame shows
// in the next call. Each test remembers one present and then asks same about another that differs
// in a single respect. Text mode, and drawings that carry a serial, are the cases where a
// difference in bytes does not decide.
struct Frame {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(320 * 200, 7);
    std::uint8_t dac[256][3] = {};
    Screen screen(std::uint8_t mode = 0x13) const { return Screen{pixels.data(), dac, mode}; }
    Picture picture() const { return Picture{pixels.data(), 320, 200}; }
};

// Only the addresses matter here, as two distinct targets.
int target = 0, other_target = 0;

TEST(ShownPicture, NothingIsKnownAtFirst) {
    Frame f;
    ShownPicture shown;
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 960, 720));
    // Text mode needs no look at the pixels, but with nothing remembered it must still be drawn.
    EXPECT_FALSE(shown.same(f.screen(0x03), f.picture(), &target, 960, 720));
}

TEST(ShownPicture, EachChangeMeansDrawing) {
    struct Change {
        const char* name;
        void (*apply)(Frame&);
    };
    // The first and last positions catch a comparison that starts late or stops early: pixel 63999
    // and DAC entry 255, component 2, are the very ends.
    const Change changes[] = {
        {"the last pixel", [](Frame& f) { f.pixels[320 * 200 - 1] = 8; }},
        {"the first pixel", [](Frame& f) { f.pixels[0] = 0; }},
        {"the last DAC component", [](Frame& f) { f.dac[255][2] = 1; }},
        {"a DAC entry not on the screen", [](Frame& f) { f.dac[0][0] = 63; }},
    };
    for (const Change& c : changes) {
        Frame f;
        ShownPicture shown;
        shown.remember(f.screen(), f.picture(), &target, 960, 720);
        // Proves the present counts as the same before the change, so the false below comes from
        // the change alone. The change is made in the very memory that was remembered, so keeping
        // only pointers would miss it.
        ASSERT_TRUE(shown.same(f.screen(), f.picture(), &target, 960, 720));
        c.apply(f);
        EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 960, 720)) << c.name;
    }

    Frame f;
    ShownPicture shown;
    shown.remember(f.screen(), f.picture(), &target, 960, 720);
    EXPECT_FALSE(shown.same(f.screen(0x03), f.picture(), &target, 960, 720)) << "the mode";
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &other_target, 960, 720)) << "the target";
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 961, 720)) << "the width";
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 960, 719)) << "the height";
    // 160 x 400 is 64,000 bytes, just as 320 x 200 is, and from the same address: only the shape
    // differs.
    EXPECT_FALSE(shown.same(f.screen(), Picture{f.pixels.data(), 160, 400}, &target, 960, 720))
        << "the picture's shape";
    shown.forget();
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 960, 720)) << "after forget";
}

// A hook's drawing with a number is known by it (and where its pixels are),
// not its bytes: the sharp views' pictures are megabytes, shown 60 times a
// second. A picture without one, such as a copy with text drawn over, is
// never taken for it.
TEST(ShownPicture, ADrawingWithASerialIsKnownByIt) {
    // Two frames with equal bytes at different addresses.
    Frame f, g;
    auto numbered = [](const Frame& frame, std::uint64_t serial) {
        Picture p = frame.picture();
        p.serial = serial;
        return p;
    };
    ShownPicture shown;
    shown.remember(f.screen(), numbered(f, 41), &target, 960, 720);
    EXPECT_TRUE(shown.same(f.screen(), numbered(f, 41), &target, 960, 720));
    EXPECT_FALSE(shown.same(f.screen(), numbered(f, 42), &target, 960, 720)) << "drawn again";
    EXPECT_FALSE(shown.same(f.screen(), f.picture(), &target, 960, 720)) << "the same bytes, not that drawing";
    EXPECT_FALSE(shown.same(f.screen(), numbered(g, 41), &target, 960, 720)) << "other pixels";
    // The serial stands for the picture's pixels only; the DAC is still compared.
    f.dac[3][1] = 9;
    EXPECT_FALSE(shown.same(f.screen(), numbered(f, 41), &target, 960, 720)) << "the DAC";

    shown.remember(f.screen(), f.picture(), &target, 960, 720);
    EXPECT_FALSE(shown.same(f.screen(), numbered(f, 41), &target, 960, 720)) << "a number after none";
    // The screen is still f's and only the picture is g's. With no serial on either side, equal
    // bytes at another address are the same picture.
    EXPECT_TRUE(shown.same(f.screen(), g.picture(), &target, 960, 720)) << "none: the bytes";
}

// Text mode is black whatever video memory holds.
TEST(ShownPicture, TextModeIsTheModeAlone) {
    Frame f;
    ShownPicture shown;
    shown.remember(f.screen(0x03), f.picture(), &target, 960, 720);
    f.pixels[100] = 1;
    f.dac[7][0] = 5;
    // Both the pixels and the DAC have changed since, and neither reaches a black screen.
    EXPECT_TRUE(shown.same(f.screen(0x03), f.picture(), &target, 960, 720));
    EXPECT_FALSE(shown.same(f.screen(0x13), f.picture(), &target, 960, 720));
}

}   // namespace
