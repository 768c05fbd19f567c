#include "extras/track_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "assets/track.h"
#include "display/video.h"
#include "extras/texture_colour.h"
#include "extras/trace_file.h"
#include "game/game.h"
#include "platform/host/files/png_file.h"
#include "platform/pc/font8x8.h"

namespace {

constexpr int side = 1024;                // the longer side of the picture
constexpr int margin = 24, bar_room = 40;  // around the plan; under it, for the scale bar
constexpr double start_x = 0.0, start_y = 1.0;

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb background{32, 40, 32}, ink{255, 255, 255}, outline{0, 0, 0};

struct Canvas {
    int width, height;
    std::vector<std::uint8_t> rgb;

    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3) {
        for (int i = 0; i < w * h; ++i) set_index(i, background);
    }
    void set_index(int i, Rgb c) {
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    void dot(int x, int y, Rgb c) {
        if (x >= 0 && x < width && y >= 0 && y < height) set_index(y * width + x, c);
    }
    // A line two pixels thick, from end to end.
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            dot(x0, y0, c), dot(x0 + 1, y0, c), dot(x0, y0 + 1, c), dot(x0 + 1, y0 + 1, c);
            if (x0 == x1 && y0 == y1) break;
            int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    }
    void disc(int cx, int cy, int r, Rgb c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) dot(cx + x, cy + y, c);
    }
    void text(int x, int y, const std::string& s, Rgb c) {
        for (char ch : s) {
            const std::uint8_t* glyph = font8x8[(ch >= 32 && ch <= 126 ? ch : '?') - 32];
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 8; ++col)
                    if (glyph[row] & (0x80 >> col)) dot(x + col, y + row, c);
            x += 8;
        }
    }
};

// Plan to picture: the bounds scaled to fit, +y up. Halves keep the span
// finite for walls at the ends of the doubles' range.
struct Plan {
    double min_x, min_y, scale;   // pixels per half unit
    int left, bottom;

    int px(double x) const { return left + static_cast<int>(std::lround((x * 0.5 - min_x * 0.5) * scale)); }
    int py(double y) const { return bottom - static_cast<int>(std::lround((y * 0.5 - min_y * 0.5) * scale)); }
};

// Blue at rest, green at half speed, red at full speed (either way).
Rgb speed_colour(double speed) {
    double s = std::min(1.0, std::fabs(speed));
    if (s < 0.5) return {0, static_cast<std::uint8_t>(510 * s), static_cast<std::uint8_t>(255 - 510 * s)};
    return {static_cast<std::uint8_t>(510 * (s - 0.5)), static_cast<std::uint8_t>(255 - 510 * (s - 0.5)), 0};
}

// 1, 2 or 5 times a power of ten: the longest such length under a fifth of the width.
double bar_length(double units_wide) {
    double step = std::pow(10.0, std::floor(std::log10(units_wide / 5)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * step <= units_wide / 5) return m * step;
    return step;
}

}  // namespace

int draw_track_map(const std::string& out, const std::string& trace) {
    std::vector<TracePoint> path;
    std::string error;
    if (!trace.empty() && !read_trace(trace, path, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 1;
    }

    // The start-up's own loading: the colour cube, then the loader.
    write_colour_cube();
    Texture* textures = nullptr;
    Wall* walls = nullptr;
    if (!load_level(&textures, &walls, "track")) {
        free_level(&textures, &walls);
        return 1;
    }
    std::vector<Rgb> colour;
    for (int i = 0; i < num_textures; ++i) {
        TextureRgb c = mean_texture_colour(textures[i]);
        colour.push_back({c.r, c.g, c.b});
    }

    double min_x = start_x, max_x = start_x, min_y = start_y, max_y = start_y;
    auto take = [&](double x, double y) {
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    };
    for (int i = 0; i < num_walls; ++i) take(walls[i].x1, walls[i].y1), take(walls[i].x2, walls[i].y2);
    for (const TracePoint& p : path) take(p.x, p.y);
    double half_w = std::max(max_x * 0.5 - min_x * 0.5, 0.5), half_h = std::max(max_y * 0.5 - min_y * 0.5, 0.5);
    double scale = (side - 2 * margin) / std::max(half_w, half_h);
    // Wide enough for the scale bar and its label under a tall, thin plan.
    int width = std::max(320, 2 * margin + static_cast<int>(std::lround(half_w * scale)));
    int height = 2 * margin + bar_room + static_cast<int>(std::lround(half_h * scale));
    Plan plan{min_x, min_y, scale, margin, height - margin - bar_room};
    Canvas canvas(width, height);

    for (int i = 0; i < num_walls; ++i) {
        const Wall& w = walls[i];
        canvas.line(plan.px(w.x1), plan.py(w.y1), plan.px(w.x2), plan.py(w.y2),
                    colour[w.tex - textures]);
    }
    for (std::size_t i = 1; i < path.size(); ++i)
        canvas.line(plan.px(path[i - 1].x), plan.py(path[i - 1].y), plan.px(path[i].x), plan.py(path[i].y),
                    speed_colour(path[i].speed));
    free_level(&textures, &walls);

    // The start, and an arrow along its heading, +y: up.
    int sx = plan.px(start_x), sy = plan.py(start_y);
    canvas.disc(sx, sy, 6, outline);
    canvas.disc(sx, sy, 4, ink);
    canvas.line(sx, sy, sx, sy - 22, ink);
    for (int k = 0; k < 7; ++k) canvas.line(sx - k, sy - 24 + k, sx + k, sy - 24 + k, ink);

    // The scale bar, under the plan at the left.
    double units_wide = (width - 2 * margin) * 2 / scale;
    double length = bar_length(units_wide);
    int bar = static_cast<int>(std::lround(length * 0.5 * scale));
    int by = height - margin - 8;
    canvas.line(margin, by, margin + bar, by, ink);
    canvas.line(margin, by - 6, margin, by + 4, ink);
    canvas.line(margin + bar, by - 6, margin + bar, by + 4, ink);
    char label[64];
    std::snprintf(label, sizeof label, "%g units", length);
    canvas.text(margin + bar + 10, by - 3, label, ink);

    if (!write_rgb_png(out, width, height, canvas.rgb, error)) {
        std::fprintf(stderr, "hoverpad: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
