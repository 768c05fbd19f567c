/*
 * Checks the screen fill, the copy of the frame to video memory, the palette registers and the
 * search for the nearest palette colour. The fixture resets the machine and enters mode 13h before
 * each test, so a test needs only to set up what differs from that. The search tests write
 * registers first, then compare closest_colour with a register number worked out by hand, or with
 * closest_colour_in working from a copy of the registers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "display/palette.h"
#include "display/video.h"
#include "platform/pc/machine.h"

namespace {

class Display : public testing::Test {
protected:
    void SetUp() override {
        machine_reset();
        Set_Video_Mode(0x13);
    }
};

TEST_F(Display, FillScreenUsesTheLowByte) {
    // As 16 bits, 0x1FF is 01FFh and -1 is FFFFh, so both store FFh; 256 is 0100h and stores 0.
    struct {
        std::int16_t colour;
        std::uint8_t stored;
    } cases[] = {{0x1FF, 255}, {-1, 255}, {256, 0}, {0x0207, 7}};
    for (auto c : cases) {
        Fill_Screen(c.colour);
        for (unsigned i = 0; i < frame_size; ++i) ASSERT_EQ(double_buffer[i], c.stored) << c.colour << " at " << i;
    }
}

TEST_F(Display, DoubleToVideoCopiesTheFrameAndNothingMore) {
    // The AAh fill differs from both 9 and 4: a copy that stops short shows at byte 63999, one
    // that runs on shows in the loop below.
    std::memset(pc_video_memory, 0xAA, pc_video_memory_size);
    Fill_Screen(9);
    double_buffer[63999] = 4;
    Double2Video();
    EXPECT_EQ(video_buffer, pc_video_memory);
    EXPECT_EQ(pc_video_memory[0], 9);
    EXPECT_EQ(pc_video_memory[63999], 4);
    for (unsigned i = frame_size; i < pc_video_memory_size; ++i) ASSERT_EQ(pc_video_memory[i], 0xAA) << i;
    EXPECT_EQ(machine().frames_shown, 1u);
}

TEST_F(Display, SetVideoModeTakesTheLowByte) {
    // Leaves 13h first, since the fixture has already set it and the check below would otherwise
    // pass without the second call.
    Set_Video_Mode(3);
    Set_Video_Mode(0x113);
    EXPECT_EQ(machine().mode, 0x13);
}

TEST_F(Display, PaletteRegisterRoundTrip) {
    Colour in{13, 0, 63};
    Set_Palette_Register(0x1F0, &in);   // only the low byte selects: register F0h
    Colour out{};
    Get_Palette_Register(0xF0, &out);
    EXPECT_EQ(out.red, 13);
    EXPECT_EQ(out.green, 0);
    EXPECT_EQ(out.blue, 63);
}

// Overwrites the whole palette, so no default colour can win a search by chance.
void fill_all(Colour c) {
    for (int i = 0; i < 256; ++i) Set_Palette_Register(static_cast<std::int16_t>(i), &c);
}

TEST_F(Display, ClosestColourExactMatchIsTheLowestRegister) {
    fill_all(Colour{1, 1, 1});
    Colour want{20, 30, 40};
    Set_Palette_Register(77, &want);
    Set_Palette_Register(150, &want);
    EXPECT_EQ(closest_colour(want), 77);
}

TEST_F(Display, ClosestColourAllEqualGivesZero) {
    fill_all(Colour{5, 5, 5});
    EXPECT_EQ(closest_colour(Colour{60, 0, 33}), 0);
}

TEST_F(Display, ClosestColourSumsDifferencesAndTiesGoLow) {
    fill_all(Colour{63, 63, 63});
    Colour a{13, 10, 10}, b{11, 11, 11};   // both at distance 3 from (10, 10, 10)
    Set_Palette_Register(90, &b);
    Set_Palette_Register(120, &a);
    EXPECT_EQ(closest_colour(Colour{10, 10, 10}), 90);
    // Now 60, 90 and 120 are all 3 away, and the answer moves to 60 although it was written last.
    Set_Palette_Register(60, &a);
    EXPECT_EQ(closest_colour(Colour{10, 10, 10}), 60);
    // By sums, not squares: (13,10,10) is 3 away, (9,9,12) is 4 away.
    fill_all(Colour{63, 63, 63});
    // Squares would give 1 + 1 + 4 = 6 against 9 and pick register 5. The loser by sums has the
    // lower number, so a tie rule cannot explain the 6.
    Colour c{9, 9, 12};
    Set_Palette_Register(5, &c);
    Set_Palette_Register(6, &a);
    EXPECT_EQ(closest_colour(Colour{10, 10, 10}), 6);
}

TEST_F(Display, ClosestColourAboveSixtyThreeActsAsSixtyThree) {
    // Default palette: the answer for 255s is the answer for 63s.
    EXPECT_EQ(closest_colour(Colour{255, 255, 255}), closest_colour(Colour{63, 63, 63}));
    EXPECT_EQ(closest_colour(Colour{255, 0, 0}), closest_colour(Colour{63, 0, 0}));
}

// Registers read once match as closest_colour reading them each time: on
// the default palette, on palettes of few distinct colours (ties
// everywhere) and of random ones, for random colours and the corners.
TEST_F(Display, ClosestColourFromRegistersReadOnceIsTheSame) {
    std::mt19937 rng(11);
    auto component = [&rng](int top) { return static_cast<std::uint8_t>(rng() % (top + 1)); };
    for (int palette = 0; palette < 12; ++palette) {
        // Palette 0 keeps the default colours from SetUp.
        if (palette > 0) {
            // Levels 0 to 3 make only 64 colours for 256 registers, so repeats are certain.
            const int top = palette % 3 == 0 ? 3 : 63;   // few levels: many registers tie
            for (int i = 0; i < 256; ++i) {
                Colour c{component(top), component(top), component(top)};
                Set_Palette_Register(static_cast<std::int16_t>(i), &c);
            }
        }
        // The copy must be taken after the writes above, or it would describe the previous
        // palette.
        PaletteRegisters registers;
        read_palette_registers(&registers);
        std::vector<Colour> wanted = {{0, 0, 0}, {63, 63, 63}, {255, 255, 255}, {0, 255, 31}};
        for (int n = 0; n < 300; ++n) wanted.push_back(Colour{component(255), component(63), component(63)});
        for (const Colour& want : wanted)
            ASSERT_EQ(closest_colour_in(registers, want), closest_colour(want))
                << "palette " << palette << ", colour " << int(want.red) << "," << int(want.green) << ","
                << int(want.blue);
    }
}

}   // namespace
