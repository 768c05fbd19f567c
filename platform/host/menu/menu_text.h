// Text in the console's 8x8 font over a picture of palette indices: the
// front door's only lettering, at any size (a font pixel `unit` picture
// pixels square), clipped to the picture, with a drop shadow one font pixel
// down and right so it reads over any backdrop.
#pragma once
#include <cstdint>
#include <string>

struct TextCanvas {
    std::uint8_t* pixels;
    int width, height;
};

// Draws text with its top-left corner at (x, y), picture pixels; shadow < 0: none.
void draw_text(TextCanvas canvas, int x, int y, const std::string& text, std::uint8_t colour, int unit = 1,
               int shadow = 0);
// How wide text is at unit.
inline int text_width(const std::string& text, int unit = 1) { return static_cast<int>(text.size()) * 8 * unit; }
// Draws text centred on column cx.
void draw_text_centred(TextCanvas canvas, int cx, int y, const std::string& text, std::uint8_t colour, int unit = 1,
                       int shadow = 0);
// Fills a rectangle, clipped.
void fill_box(TextCanvas canvas, int x, int y, int w, int h, std::uint8_t colour);
