// --show-fps: the frames a second shown and played, in the picture's
// top-left corner, corner_margin font pixels in from its edges, in the
// race display's font (hud_font.h: grown with the picture, a font pixel for
// every 200 rows, the size the race's lines have), white (index 15) on a
// black box (index 0) corner_box_height font pixels high: the VGA's own
// colours, which the game's palette leaves as they are. The race's lines
// begin below it. Only over the race's frames: the window leaves it off the
// console's text, a track's load error and the --devices screens.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/present/picture.h"

constexpr int corner_margin = 2, corner_box_height = 7;

// "60 FPS  GAME 18.2": shown and game frames a second.
std::string fps_text(double shown, double game);

// Draws text over width x height palette indices, clipped to them.
void draw_corner_text(std::uint8_t* pixels, int width, int height, const std::string& text);

// The picture with text drawn over a copy of it, held in copy: a drawing of
// its own, so without the serial of the one it was copied from.
Picture with_corner_text(const Picture& picture, const std::string& text, std::vector<std::uint8_t>& copy);
