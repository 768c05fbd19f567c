#include "extras/track_map_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/present/hud_font.h"

namespace {

constexpr double eighth = 0.125;
constexpr MapRgb ink{255, 255, 255}, outline{0, 0, 0};
constexpr int label_scale = 2, label_room = 8;

// Plan to picture. Coordinates are taken in eighths from the area's corner,
// finite for any two finite doubles, and cut to the area before they become
// pixels, so a wall at 1e300 never makes an integer overflow.
struct Fit {
    double x0, y0, w, h;   // the area, in eighths
    double scale;   // pixels an eighth
    double left, bottom;   // the picture's pixel of the area's corner

    Fit(const MapArea& a, PlanBox box) {
        x0 = a.x0 * eighth, y0 = a.y0 * eighth;
        w = a.x1 * eighth - x0, h = a.y1 * eighth - y0;
        scale = std::min(box.width / std::max(w, 1e-290), box.height / std::max(h, 1e-290));
        left = box.left + (box.width - w * scale) / 2;
        bottom = box.top + box.height - (box.height - h * scale) / 2;
    }
    double u(double x) const { return x * eighth - x0; }
    double v(double y) const { return y * eighth - y0; }
    int px(double u8) const { return static_cast<int>(std::lround(left + u8 * scale)); }
    int py(double v8) const { return static_cast<int>(std::lround(bottom - v8 * scale)); }

    // Liang and Barsky's cut of a segment (in eighths) to the area grown by
    // room pixels; false when none of it is left.
    bool cut(double& u1, double& v1, double& u2, double& v2, double room) const {
        double grow = room / scale, du = u2 - u1, dv = v2 - v1, t0 = 0, t1 = 1;
        double p[4] = {-du, du, -dv, dv}, q[4] = {u1 + grow, w + grow - u1, v1 + grow, h + grow - v1};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            double t = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
        double a = u1, b = v1;
        u1 = a + t0 * du, v1 = b + t0 * dv;
        u2 = a + t1 * du, v2 = b + t1 * dv;
        return true;
    }
};

struct Pixels {
    int x1, y1, x2, y2;
};

bool segment(const Fit& fit, double x1, double y1, double x2, double y2, double room, Pixels& out) {
    double u1 = fit.u(x1), v1 = fit.v(y1), u2 = fit.u(x2), v2 = fit.v(y2);
    if (!fit.cut(u1, v1, u2, v2, room)) return false;
    out = {fit.px(u1), fit.py(v1), fit.px(u2), fit.py(v2)};
    return true;
}

// Blue at rest, green at half speed, red at full speed (either way).
MapRgb speed_colour(double speed) {
    double s = std::min(1.0, std::fabs(speed));
    if (s < 0.5) return {0, static_cast<std::uint8_t>(510 * s), static_cast<std::uint8_t>(255 - 510 * s)};
    return {static_cast<std::uint8_t>(510 * (s - 0.5)), static_cast<std::uint8_t>(255 - 510 * (s - 0.5)), 0};
}

// A wall's line beside the middle of what is drawn of it, on whichever side
// is free, when the wall is three times as long as the number.
void line_number(RgbPicture& picture, const PlanBox& box, const Pixels& p, long line) {
    std::string text = std::to_string(line);
    int w = (hud_text_width(text) + 1) * label_scale, h = 6 * label_scale;
    double dx = p.x2 - p.x1, dy = p.y2 - p.y1, length = std::sqrt(dx * dx + dy * dy);
    if (length < 3 * w) return;
    double mx = (p.x1 + p.x2) / 2.0, my = (p.y1 + p.y2) / 2.0;
    // Far enough along the normal that the box clears the line.
    double nx = -dy / length, ny = dx / length;
    double away = 5 + (std::fabs(nx) * w + std::fabs(ny) * h) / 2;   // past the mark too
    for (int side : {1, -1}) {
        int x = static_cast<int>(std::lround(mx + side * nx * away - w / 2.0));
        int y = static_cast<int>(std::lround(my + side * ny * away - h / 2.0));
        // Within the box, or just beside it: not over what is drawn under the plan.
        bool inside = x >= box.left - label_room && y >= box.top - label_room &&
                      x + w <= box.left + box.width + label_room && y + h <= box.top + box.height + label_room;
        if (inside && picture.free(x - 1, y - 1, w + 2, h + 2)) {
            picture.small_text(x, y, label_scale, text);
            return;
        }
    }
}

}   // namespace

bool in_area(const MapArea& area, double x1, double y1, double x2, double y2) {
    Fit fit(area, {0, 0, 1, 1});
    double u1 = fit.u(x1), v1 = fit.v(y1), u2 = fit.u(x2), v2 = fit.v(y2);
    return fit.cut(u1, v1, u2, v2, 0);
}

double draw_plan(RgbPicture& picture, PlanBox box, const MapArea& area, const Plan& plan) {
    Fit fit(area, box);
    constexpr double room = 2;   // pixels past the edge a cut line may reach
    std::vector<Pixels> drawn(plan.walls.size());
    std::vector<bool> shown(plan.walls.size(), false);
    for (std::size_t i = 0; i < plan.walls.size(); ++i) {
        const LayoutWall& w = plan.walls[i].wall;
        shown[i] = segment(fit, w.x1, w.y1, w.x2, w.y2, room, drawn[i]);
    }
    // The marks first, so every wall is drawn over them in its own colour.
    for (std::size_t i = 0; i < plan.walls.size(); ++i)
        if (shown[i] && plan.walls[i].mark != WallMark::none) {
            const Pixels& p = drawn[i];
            picture.line(p.x1, p.y1, p.x2, p.y2, 6,
                         plan.walls[i].mark == WallMark::error ? error_colour : warning_colour);
        }
    for (std::size_t i = 0; i < plan.walls.size(); ++i)
        if (shown[i]) picture.line(drawn[i].x1, drawn[i].y1, drawn[i].x2, drawn[i].y2, 2, plan.walls[i].colour);
    for (std::size_t i = 1; i < plan.path.size(); ++i) {
        Pixels p;
        const TracePoint &a = plan.path[i - 1], &b = plan.path[i];
        if (segment(fit, a.x, a.y, b.x, b.y, room, p)) picture.line(p.x1, p.y1, p.x2, p.y2, 2, speed_colour(b.speed));
    }

    // The gate across the start, chequered like a finishing line.
    Pixels gate;
    if (segment(fit, plan.gate.left, 1.0, plan.gate.right, 1.0, room, gate))
        picture.line(gate.x1, gate.y1, gate.x2, gate.y2, 4, ink, 4, outline);
    // The start, and an arrow along its heading, +y: up.
    Pixels start;
    if (segment(fit, 0.0, 1.0, 0.0, 1.0, 0, start)) {
        int sx = start.x1, sy = start.y1;
        picture.disc(sx, sy, 6, outline);
        picture.disc(sx, sy, 4, ink);
        picture.line(sx, sy, sx, sy - 22, 2, ink);
        for (int k = 0; k < 7; ++k) picture.line(sx - k, sy - 24 + k, sx + k, sy - 24 + k, 2, ink);
    }
    if (plan.line_numbers)
        for (std::size_t i = 0; i < plan.walls.size(); ++i)
            if (shown[i]) line_number(picture, box, drawn[i], plan.walls[i].wall.line);
    return fit.scale;
}
