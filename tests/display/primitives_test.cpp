// The drawing primitives, pixel by pixel: exactly the pixels named are set
// and no other byte changes, inside the frame or around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "display/primitives.h"
#include "display/video.h"

namespace {

using Pixel = std::pair<int, int>;   // (x, y)
using Pixels = std::set<Pixel>;

constexpr std::uint8_t guard_value = 0xA5;
constexpr std::size_t guard = 70000;   // more than a frame on either side

// The frame is moved into the middle of a larger block for each test, so a
// write before or after its 64,000 bytes shows up in the guard bytes.
class PrimitivesTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = double_buffer;
        block_.assign(guard + frame_size + guard, guard_value);
        double_buffer = block_.data() + guard;
        std::fill(double_buffer, double_buffer + frame_size, 0);
    }
    void TearDown() override {
        EXPECT_TRUE(guards_intact()) << "a write outside the frame";
        double_buffer = saved_;
    }

    bool guards_intact() const {
        auto untouched = [](std::uint8_t b) { return b == guard_value; };
        return std::all_of(block_.begin(), block_.begin() + guard, untouched) &&
               std::all_of(block_.end() - guard, block_.end(), untouched);
    }

    // Every pixel of the frame that is not 0; each must hold colour.
    Pixels set_pixels(std::uint8_t colour) const {
        Pixels out;
        for (unsigned i = 0; i < frame_size; ++i) {
            if (double_buffer[i] == 0) continue;
            EXPECT_EQ(double_buffer[i], colour) << "byte " << i;
            out.insert({static_cast<int>(i % 320), static_cast<int>(i / 320)});
        }
        return out;
    }

    void clear() { std::fill(double_buffer, double_buffer + frame_size, 0); }

private:
    std::uint8_t* saved_ = nullptr;
    std::vector<std::uint8_t> block_;
};

Pixels row_run(int x1, int x2, int y) {
    Pixels p;
    for (int x = x1; x <= x2; ++x) p.insert({x, y});
    return p;
}

Pixels box(int left, int top, int right, int bottom) {
    Pixels p;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) p.insert({x, y});
    return p;
}

TEST_F(PrimitivesTest, PlotPixelFastReachesBothCornersOfTheFrame) {
    Plot_Pixel_Fast(0, 0, 9);
    Plot_Pixel_Fast(319, 199, 9);
    EXPECT_EQ(double_buffer[0], 9);
    EXPECT_EQ(double_buffer[63999], 9);
    EXPECT_EQ(set_pixels(9), (Pixels{{0, 0}, {319, 199}}));
}

TEST_F(PrimitivesTest, OnlyTheLowByteOfTheColourIsWritten) {
    Plot_Pixel_Fast(1, 1, 0x1234);
    H_Line(0, 2, 3, -2);   // FFFEh
    drawfillbox(5, 5, 5, 5, 0x0107);
    Bline(10, 0, 12, 0, 0x7F80);
    EXPECT_EQ(double_buffer[1 * 320 + 1], 0x34);
    EXPECT_EQ(double_buffer[3 * 320 + 2], 0xFE);
    EXPECT_EQ(double_buffer[5 * 320 + 5], 0x07);
    EXPECT_EQ(double_buffer[0 * 320 + 11], 0x80);
}

TEST_F(PrimitivesTest, HLineColumnsFirstThenTheRow) {
    H_Line(5, 5, 7, 3);
    EXPECT_EQ(set_pixels(3), (Pixels{{5, 7}}));
    clear();
    H_Line(5, 4, 7, 3);   // x2 = x1 - 1: the empty run
    EXPECT_TRUE(set_pixels(3).empty());
    clear();
    H_Line(0, 319, 199, 3);   // a whole row, ends included
    EXPECT_EQ(set_pixels(3), row_run(0, 319, 199));
}

TEST_F(PrimitivesTest, HLineWithColumnsFurtherReversedDrawsNothing) {
    H_Line(5, 1, 7, 3);
    H_Line(319, 0, 0, 3);
    H_Line(32767, -32768, 100, 3);   // x2 - x1 + 1 would be far below zero in 16 bits
    EXPECT_TRUE(set_pixels(3).empty());
}

TEST_F(PrimitivesTest, DrawfillboxTakesCornersInAnyOrder) {
    const Pixels expected = box(3, 8, 10, 20);   // 8 x 13 pixels
    ASSERT_EQ(expected.size(), 8u * 13u);
    const std::int16_t corners[][4] = {{10, 20, 3, 8}, {3, 8, 10, 20}, {3, 20, 10, 8}, {10, 8, 3, 20}};
    for (const auto& c : corners) {
        clear();
        drawfillbox(c[0], c[1], c[2], c[3], 6);
        EXPECT_EQ(set_pixels(6), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
    clear();
    drawfillbox(4, 4, 4, 4, 6);
    EXPECT_EQ(set_pixels(6), (Pixels{{4, 4}}));
    clear();
    drawfillbox(0, 0, 319, 199, 6);
    EXPECT_EQ(set_pixels(6).size(), 64000u);
}

struct LineCase {
    std::int16_t x1, y1, x2, y2;
    std::vector<Pixel> pixels;
};

TEST_F(PrimitivesTest, BlineSetsExactlyTheseLists) {
    const LineCase cases[] = {
        // mostly horizontal: ends in column x2, one row short of y2
        {0, 0, 10, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        // the same ends the other way round: other pixels
        {10, 5, 0, 0, {{10, 5}, {9, 5}, {8, 5}, {7, 4}, {6, 4}, {5, 3}, {4, 3}, {3, 2}, {2, 2}, {1, 1}, {0, 1}}},
        // mostly vertical: ends exactly at (x2, y2)
        {0, 0, 5, 10, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6}, {4, 7}, {4, 8}, {5, 9}, {5, 10}}},
        {0, 0, 1, 4, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {5, 10, 0, 0, {{5, 10}, {4, 9}, {4, 8}, {3, 7}, {3, 6}, {2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}, {0, 0}}},
        // equal extents take the vertical branch: the true diagonal
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {0, 0, 6, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    };
    for (const LineCase& c : cases) {
        clear();
        Bline(c.x1, c.y1, c.x2, c.y2, 12);
        EXPECT_EQ(set_pixels(12), Pixels(c.pixels.begin(), c.pixels.end()))
            << "Bline(" << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
    }
}

// The closed form of both branches, for every line from the middle of the
// frame to each point of a 41 x 41 square around it (all octants).
Pixels bline_closed_form(int x1, int y1, int x2, int y2) {
    int dx = x2 - x1, dy = y2 - y1;
    int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    dx *= sx;
    dy *= sy;
    auto ceil_div = [](int a, int b) { return (a + b - 1) / b; };
    Pixels p;
    if (dx > dy) {
        for (int i = 0; i <= dx; ++i) {
            int r = (i == 0 || dy == 0) ? 0 : ceil_div(i * dy, dx) - 1;
            p.insert({x1 + sx * i, y1 + sy * r});
        }
    } else {
        for (int i = 0; i <= dy; ++i) {
            int c = dy == 0 ? 0 : ceil_div(i * dx, dy);
            p.insert({x1 + sx * c, y1 + sy * i});
        }
    }
    return p;
}

TEST_F(PrimitivesTest, BlineFollowsTheClosedFormInEveryOctant) {
    for (int ey = 80; ey <= 120; ++ey)
        for (int ex = 140; ex <= 180; ++ex) {
            clear();
            Bline(160, 100, static_cast<std::int16_t>(ex), static_cast<std::int16_t>(ey), 1);
            ASSERT_EQ(set_pixels(1), bline_closed_form(160, 100, ex, ey))
                << "Bline(160, 100, " << ex << ", " << ey << ")";
        }
}

// Outside the frame nothing is clipped, but no byte beyond its 64,000 is
// written: an offset outside 0..63,999 is skipped (the fixture's guard bytes
// say whether anything escaped), the rest lands where its offset says.
TEST_F(PrimitivesTest, OffsetsOutsideTheFrameAreSkipped) {
    Plot_Pixel_Fast(-1, 0, 4);   // offset -1
    Plot_Pixel_Fast(0, 200, 4);   // offset 64,000
    Plot_Pixel_Fast(-32768, -32768, 4);
    Plot_Pixel_Fast(32767, 32767, 4);
    EXPECT_TRUE(set_pixels(4).empty());

    H_Line(300, 400, 199, 4);   // runs past the end of the frame
    EXPECT_EQ(set_pixels(4), row_run(300, 319, 199));
    clear();
    H_Line(-20, 5, 0, 4);   // starts before it
    EXPECT_EQ(set_pixels(4), row_run(0, 5, 0));
    clear();
    H_Line(-32768, 32767, 0, 4);   // 65,536 bytes from offset -32,768
    EXPECT_EQ(set_pixels(4).size(), 32768u);
    clear();
    H_Line(318, 321, 10, 4);   // a column past 319 is the next row's start
    EXPECT_EQ(set_pixels(4), (Pixels{{318, 10}, {319, 10}, {0, 11}, {1, 11}}));
}

TEST_F(PrimitivesTest, BoxesAndLinesLeavingTheFrameStopAtItsEdges) {
    drawfillbox(10, -5, 12, 2, 5);
    EXPECT_EQ(set_pixels(5), box(10, 0, 12, 2));
    clear();
    drawfillbox(0, 32767, 3, 190, 5);   // the last row is 32,767: the loop still ends
    EXPECT_EQ(set_pixels(5), box(0, 190, 3, 199));
    clear();
    Bline(5, -3, 5, 3, 5);
    EXPECT_EQ(set_pixels(5), (Pixels{{5, 0}, {5, 1}, {5, 2}, {5, 3}}));
    clear();
    Bline(310, 199, 330, 199, 5);
    EXPECT_EQ(set_pixels(5), row_run(310, 319, 199));
    clear();
    Bline(-32768, -32768, 32767, 32767, 5);   // extents of 65,535: only the frame's part
    Pixels diagonal;
    for (int i = 0; i < 200; ++i) diagonal.insert({i, i});
    EXPECT_EQ(set_pixels(5), diagonal);
}

}   // namespace
