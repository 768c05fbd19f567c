/*
 * Turns strings into filled squares in a buffer of palette indices. Centred text only works out
 * its left edge and goes on as ordinary text, which is drawn as a shadow and then as letters. Each
 * set font bit becomes one fill_box call, and as pixels are written nowhere else, the clipping
 * there bounds all the lettering.
 */
#include "platform/host/menu/menu_text.h"

#include "platform/pc/font8x8.h"

namespace {

void draw_glyphs(TextCanvas c, int x, int y, const std::string& text, std::uint8_t colour, int unit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // The table starts at the space, so a control byte would otherwise give a negative index.
        if (ch < 32 || ch > 126) ch = '?';
        const std::uint8_t* glyph = font8x8[ch - 32];
        for (int gy = 0; gy < 8; ++gy)
            for (int gx = 0; gx < 8; ++gx)
                if ((glyph[gy] >> (7 - gx)) & 1)
                    fill_box(c, x + (static_cast<int>(i) * 8 + gx) * unit, y + gy * unit, unit, unit, colour);
    }
}

}   // namespace

void fill_box(TextCanvas c, int x, int y, int w, int h, std::uint8_t colour) {
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > c.width ? c.width : x + w, y1 = y + h > c.height ? c.height : y + h;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col) c.pixels[static_cast<long>(row) * c.width + col] = colour;
}

void draw_text(TextCanvas c, int x, int y, const std::string& text, std::uint8_t colour, int unit, int shadow) {
    if (unit < 1) unit = 1;
    if (shadow >= 0) draw_glyphs(c, x + unit, y + unit, text, static_cast<std::uint8_t>(shadow), unit);
    draw_glyphs(c, x, y, text, colour, unit);
}

void draw_text_centred(TextCanvas c, int cx, int y, const std::string& text, std::uint8_t colour, int unit,
                       int shadow) {
    draw_text(c, cx - text_width(text, unit) / 2, y, text, colour, unit, shadow);
}
