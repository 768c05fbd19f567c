// --show-fps: the frames a second shown and played, in the picture's
// top-left corner, in the console's 8x8 font (grown with the picture, a
// font pixel for every 200 rows), white (index 15) on black (index 0): the
// VGA's own colours, which the game's palette leaves as they are.
#pragma once
#include <cstdint>
#include <string>

// "60 fps, game 18.2": shown and game frames a second.
std::string fps_text(double shown, double game);

// Draws text over width x height palette indices, clipped to them.
void draw_corner_text(std::uint8_t* pixels, int width, int height, const std::string& text);
