// An RGB picture to draw a plan in: the caller's width x height triples,
// row-major, drawn over in place and clipped to its edges. It remembers which
// pixels it has drawn, so text can be put only where nothing is yet.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MapRgb {
    std::uint8_t r, g, b;
};

class RgbPicture {
public:
    RgbPicture(std::uint8_t* rgb, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    void fill(MapRgb c);
    void dot(int x, int y, MapRgb c);
    // A line through the centres of thick x thick squares, end to end; with
    // dash, the colour turns to second every dash pixels along it.
    void line(int x0, int y0, int x1, int y1, int thick, MapRgb c, int dash = 0, MapRgb second = {});
    void disc(int cx, int cy, int r, MapRgb c);
    void box(int x, int y, int w, int h, MapRgb c);
    // The PC's 8 x 8 font, any printable ASCII, its top-left at (x, y).
    void text8(int x, int y, const std::string& s, MapRgb c);
    // The HUD's small font (platform/host/present/hud_font.h) scale times over, white with
    // a black shadow.
    void small_text(int x, int y, int scale, const std::string& s);
    // Whether nothing has been drawn in the rectangle, all of it inside.
    bool free(int x, int y, int w, int h) const;

private:
    std::uint8_t* rgb_;
    int width_, height_;
    std::vector<bool> drawn_;
};
