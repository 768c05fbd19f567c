/*
 * Letters a palette-index picture from a fixed table of 3 x 5 bitmaps. draw_hud_text walks the
 * string twice, shadow then ink, looks each character up with glyph, and hands each lit bit to
 * block, which enlarges it and does the clipping.
 */
#include "platform/host/present/hud_font.h"

namespace {

// Five rows of three bits, the leftmost pixel the highest bit.
struct Glyph {
    char c;
    std::uint8_t rows[5];
};

// The value is the row's bit pattern: '7' is {7, 1, 1, 2, 2}, a full top row, two right pixels,
// then two middle ones.
constexpr Glyph glyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}},
    {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}}, {'/', {1, 1, 2, 4, 4}}, {'%', {5, 1, 2, 4, 5}},
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
};

const Glyph* glyph(char c) {
    for (const Glyph& g : glyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// x and y count font pixels, so x = 3 at scale 2 fills columns 6 and 7. The test is per picture
// pixel, so a block half outside still shows its inner half.
void block(std::uint8_t* pixels, int width, int height, int x, int y, int scale, std::uint8_t colour) {
    for (int r = y * scale; r < (y + 1) * scale; ++r)
        for (int c = x * scale; c < (x + 1) * scale; ++c)
            if (r >= 0 && r < height && c >= 0 && c < width) pixels[r * width + c] = colour;
}

}   // namespace

// The last glyph's blank column is not counted: three characters take 3 * 4 - 1 = 11. Without the
// empty case the result would be -1.
int hud_text_width(const std::string& text) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * hud_glyph_step - 1;
}

void draw_hud_text(std::uint8_t* pixels, int width, int height, int x, int y, int scale, const std::string& text,
                   std::uint8_t ink) {
    for (int pass = 0; pass < 2; ++pass) {   // every shadow first, so none falls on a glyph
        int shift = pass == 0 ? 1 : 0;
        std::uint8_t colour = pass == 0 ? 0 : ink;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const Glyph* g = glyph(text[i]);
            if (!g) continue;
            // Placed by position in the string, so a character without a glyph still takes its
            // step.
            int left = x + static_cast<int>(i) * hud_glyph_step;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (g->rows[r] & (4 >> c))
                        block(pixels, width, height, left + c + shift, y + r + shift, scale, colour);
        }
    }
}
