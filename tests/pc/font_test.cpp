/*
 * Checks the font table as data, without drawing: the space is the one empty glyph, no two glyphs
 * match, and spacing is kept.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/pc/font8x8.h"

namespace {

// Entry i is character 32 + i, so the 95 entries run from the space to '~' (126).
constexpr int kFirst = 32;
constexpr int kCount = 95;

bool blank(int index) {
    for (std::uint8_t row : font8x8[index])
        if (row != 0) return false;
    return true;
}

TEST(Font8x8, OnlySpaceIsBlank) {
    EXPECT_TRUE(blank(' ' - kFirst));
    for (int i = 1; i < kCount; ++i) EXPECT_FALSE(blank(i)) << "glyph '" << char(kFirst + i) << "' has no pixels";
}

TEST(Font8x8, EveryGlyphIsDistinct) {
    // Starting b after a compares each pair once and no glyph with itself.
    for (int a = 0; a < kCount; ++a)
        for (int b = a + 1; b < kCount; ++b)
            EXPECT_NE(std::memcmp(font8x8[a], font8x8[b], 8), 0)
                << "'" << char(kFirst + a) << "' and '" << char(kFirst + b) << "' look the same";
}

// The rightmost column separates neighbouring characters; only the
// underscore runs into it, so a row of underscores draws one line.
TEST(Font8x8, RightColumnIsLeftForSpacing) {
    for (int i = 0; i < kCount; ++i) {
        if (kFirst + i == '_') continue;
        // Bit 0 of a row is its rightmost pixel.
        for (int row = 0; row < 8; ++row)
            EXPECT_EQ(font8x8[i][row] & 1, 0)
                << "glyph '" << char(kFirst + i) << "' row " << row << " uses the spacing column";
    }
}

}   // namespace
