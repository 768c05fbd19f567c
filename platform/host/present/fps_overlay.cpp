#include "platform/host/present/fps_overlay.h"

#include <cstdio>

#include "platform/pc/font8x8.h"

std::string fps_text(double shown, double game) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f fps, game %.1f", shown, game);
    return text;
}

void draw_corner_text(std::uint8_t* pixels, int width, int height, const std::string& text) {
    const int unit = height / 200 > 1 ? height / 200 : 1;   // font pixel size
    // A font pixel of black all round the text.
    const int box_w = (static_cast<int>(text.size()) * 8 + 2) * unit, box_h = corner_box_height * unit;
    const int left = corner_margin * unit, top = corner_margin * unit;
    for (int y = 0; y < box_h && top + y < height; ++y)
        for (int x = 0; x < box_w && left + x < width; ++x) {
            int gx = x / unit - 1, gy = y / unit - 1;   // in font pixels, past the border
            bool ink = false;
            if (gx >= 0 && gy >= 0 && gy < 8 && gx / 8 < static_cast<int>(text.size())) {
                unsigned char c = static_cast<unsigned char>(text[gx / 8]);
                if (c >= 32 && c <= 126) ink = (font8x8[c - 32][gy] >> (7 - gx % 8)) & 1;
            }
            pixels[static_cast<long>(top + y) * width + left + x] = ink ? 15 : 0;
        }
}
