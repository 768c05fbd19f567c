/*
 * Rasterises lines, discs, boxes and two fonts into a pixel buffer the caller owns, which must
 * outlive the picture. Every shape ends in dot, which clips to the edges and flags the pixel as
 * drawn; free reads those flags, so what is drawn earlier decides where later text may go.
 */
#include "extras/track_map_picture.h"

#include <cstdlib>

#include "platform/host/present/hud_font.h"
#include "platform/pc/font8x8.h"

RgbPicture::RgbPicture(std::uint8_t* rgb, int width, int height)
    : rgb_(rgb), width_(width), height_(height), drawn_(static_cast<std::size_t>(width) * height, false) {}

void RgbPicture::fill(MapRgb c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) dot(x, y, c);
    // dot has just flagged the whole picture, so the flags are cleared again: the background
    // counts as nothing drawn.
    drawn_.assign(drawn_.size(), false);
}

void RgbPicture::dot(int x, int y, MapRgb c) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    std::size_t i = static_cast<std::size_t>(y) * width_ + x;
    rgb_[3 * i] = c.r, rgb_[3 * i + 1] = c.g, rgb_[3 * i + 2] = c.b;
    drawn_[i] = true;
}

void RgbPicture::line(int x0, int y0, int x1, int y1, int thick, MapRgb c, int dash, MapRgb second) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // An even thickness leans right and down: 2 covers offsets 0 to 1, and 4 covers -1 to 2.
    int from = -(thick - 1) / 2;
    for (int err = dx + dy, step = 0;; ++step) {
        MapRgb here = dash > 0 && step / dash % 2 ? second : c;
        for (int a = from; a < from + thick; ++a)
            for (int b = from; b < from + thick; ++b) dot(x0 + a, y0 + b, here);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the same e2, so one step can move diagonally. From (0,0) to (3,1) the
        // centres are (0,0), (1,0), (2,1), (3,1). Steps off the picture are still walked, so
        // distant ends cost time.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void RgbPicture::disc(int cx, int cy, int r, MapRgb c) {
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r) dot(cx + x, cy + y, c);
}

void RgbPicture::box(int x, int y, int w, int h, MapRgb c) {
    for (int r = y; r < y + h; ++r)
        for (int col = x; col < x + w; ++col) dot(col, r, c);
}

void RgbPicture::text8(int x, int y, const std::string& s, MapRgb c) {
    for (char ch : s) {
        // The table starts at the space, so '?' is entry 31; it replaces characters outside
        // printable ASCII, which would index beyond those glyphs.
        const std::uint8_t* glyph = font8x8[(ch >= 32 && ch <= 126 ? ch : '?') - 32];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col)) dot(x + col, y + row, c);
        x += 8;
    }
}

void RgbPicture::small_text(int x, int y, int scale, const std::string& s) {
    // The font draws palette indices: white 15 and its shadow 0, over a
    // scratch block of its own, copied across.
    int w = (hud_text_width(s) + 1) * scale, h = 6 * scale;
    // 255 marks pixels the font leaves alone, so the picture shows through between the letters.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * h, 255);
    draw_hud_text(block.data(), w, h, 0, 0, scale, s);
    for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
            std::uint8_t i = block[static_cast<std::size_t>(r) * w + col];
            if (i != 255) dot(x + col, y + r, i == 15 ? MapRgb{255, 255, 255} : MapRgb{0, 0, 0});
        }
}

bool RgbPicture::free(int x, int y, int w, int h) const {
    // A rectangle partly outside is refused, not clipped, which also keeps the index below within
    // drawn_.
    if (x < 0 || y < 0 || x + w > width_ || y + h > height_) return false;
    for (int r = y; r < y + h; ++r)
        for (int col = x; col < x + w; ++col)
            if (drawn_[static_cast<std::size_t>(r) * width_ + col]) return false;
    return true;
}
