// Where the 320x200 picture goes in the window, and how it gets there.
// Sharp scaling: each pixel is first repeated a whole number of times per
// axis (nearest neighbour, into an intermediate picture no larger than the
// destination), then one linear pass takes that to the destination, so an
// edge blurs over one pixel of the intermediate picture, at most two
// screen pixels, at any size. Integer scaling
// draws whole multiples of the shown size only, with black borders.
#pragma once

struct PictureLayout {
    int x = 0, y = 0, width = 0, height = 0;   // destination, in output pixels
    bool sharp = true;                          // through the intermediate picture
    int factor_x = 1, factor_y = 1;             // its size: 320 * fx by 200 * fy
};

// output: the drawable size; square: 320x200 shown with square pixels rather
// than at 4:3 (320x240); max_texture: the renderer's largest texture side
// (0: no limit known).
PictureLayout picture_layout(int output_width, int output_height, bool square,
                             bool integer_only, int max_texture = 0);

// The window size for --scale N: N times 320x240 (320x200 with square pixels).
// N = 0: the largest multiple that fits in 80% of the desktop area given.
void window_size(int scale, bool square, int desktop_width, int desktop_height,
                 int& width, int& height);
