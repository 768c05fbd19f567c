// Where the 320x200 picture goes in the window, and how it gets there.
// Sharp scaling: each pixel is first repeated a whole number of times per
// axis (nearest neighbour, into an intermediate picture no larger than the
// destination), then one linear pass takes that to the destination, so an
// edge blurs over one pixel of the intermediate picture, at most two
// screen pixels, at any size. Integer scaling
// draws whole multiples of the shown size only, with black borders.
#pragma once
#include <cstdint>
#include <string>

#include "platform/pc/pc.h"

struct PictureLayout {
    int x = 0, y = 0, width = 0, height = 0;   // destination, in output pixels
    bool sharp = true;   // through the intermediate picture
    int factor_x = 1, factor_y = 1;   // its size: 320 * fx by 200 * fy
};

// output: the drawable size; square: 320x200 shown with square pixels rather
// than at 4:3 (320x240); max_texture: the renderer's largest texture side
// (0: no limit known). A picture of another size (the frame hooks') is
// shown the same way: each of its pixels 1.2 times as tall as wide, or square.
PictureLayout picture_layout(int output_width, int output_height, bool square, bool integer_only, int max_texture = 0,
                             int picture_width = pc_screen_width, int picture_height = pc_screen_height);

// How many columns a row a display of this size has room for at this
// pixel shape (FrameHook's shape): 1.6 where 320x200 fills it.
double display_shape(int output_width, int output_height, bool square);

// The picture's height as shown: 240 at 4:3 (each pixel 1.2 times as tall
// as wide), 200 with square pixels.
int shown_height(bool square);

// The window size for --scale N: N times 320x240 (320x200 with square pixels).
// N = 0: the largest multiple that fits in 80% of the desktop area given. An
// N larger than the desktop holds is cut to the largest that fits it (never
// below 1); the factor used is returned.
int window_size(int scale, bool square, int desktop_width, int desktop_height, int& width, int& height);

// "WIDTHxHEIGHT" (the window-size config entry) read into width and height,
// each from the smallest window (320 by the shown height) to 16384; false
// for anything else.
bool parse_window_size(const std::string& text, int& width, int& height);

// The mouse pointer at (x, y) of a window_width x window_height window, as
// a mouse driver reports it in mode 13h: x 0 to 639 (two steps a pixel), y
// 0 to 199, over the picture wherever it is drawn, clamped at its edges.
// output: the drawable's size, in the pixels the layout counts (more than
// the window's on a high-DPI screen).
void mouse_on_picture(int x, int y, int window_width, int window_height, int output_width, int output_height,
                      const PictureLayout& layout, std::uint16_t& picture_x, std::uint16_t& picture_y);
