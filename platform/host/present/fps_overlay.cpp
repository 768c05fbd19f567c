/*
 * Formats the frame rates and draws them on a black box in the picture's corner, either straight
 * into a buffer or into a copy that leaves the source picture untouched.
 */
#include "platform/host/present/fps_overlay.h"

#include <cstdio>

#include "platform/host/present/hud_font.h"

std::string fps_text(double shown, double game) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f FPS  GAME %.1f", shown, game);
    return text;
}

void draw_corner_text(std::uint8_t* pixels, int width, int height, const std::string& text) {
    // Whole steps only: 400 rows give 2, 399 give 1, and anything smaller stays at 1.
    const int unit = height / 200 > 1 ? height / 200 : 1;   // font pixel size
    // A font pixel of black all round the text (its shadow within).
    const int left = corner_margin * unit, top = corner_margin * unit;
    const int box_w = (hud_text_width(text) + 3) * unit, box_h = corner_box_height * unit;
    for (int y = top; y < top + box_h && y < height; ++y)
        for (int x = left; x < left + box_w && x < width; ++x) pixels[static_cast<long>(y) * width + x] = 0;
    draw_hud_text(pixels, width, height, corner_margin + 1, corner_margin + 1, unit, text);
}

Picture with_corner_text(const Picture& picture, const std::string& text, std::vector<std::uint8_t>& copy) {
    copy.assign(picture.pixels, picture.pixels + static_cast<std::size_t>(picture.width) * picture.height);
    draw_corner_text(copy.data(), picture.width, picture.height, text);
    Picture drawn = picture;
    // The returned picture points into the caller's vector, so it lasts only while that vector
    // lives and is not refilled.
    drawn.pixels = copy.data();
    drawn.serial = 0;
    return drawn;
}
