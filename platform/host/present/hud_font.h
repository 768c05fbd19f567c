// A small pixel font for the lettering over a race's 320 x 200 picture (the
// race layer's display and the window's frame counter, one size for both):
// 3 x 5 glyphs a 4-pixel step apart, lines 7 pixels apart, white (index 15,
// or another of the first sixteen) with a black shadow (index 0) below and
// to the right, the VGA's own colours, which the game's palette leaves as
// they are. Digits, ':', '.', '-', '+', '/', '%', ' ' and the capitals;
// anything else is a space.
#pragma once
#include <cstdint>
#include <string>

constexpr int hud_glyph_step = 4, hud_line_step = 7;

// The width of text in font pixels.
int hud_text_width(const std::string& text);

// Draws text over width x height palette indices, its top-left at font
// pixel (x, y), each font pixel scale x scale pixels; clipped to the picture.
void draw_hud_text(std::uint8_t* pixels, int width, int height, int x, int y, int scale, const std::string& text,
                   std::uint8_t colour = 15);
