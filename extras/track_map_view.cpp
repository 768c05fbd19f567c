#include "extras/track_map_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr double start_x = 0.0, start_y = 1.0;
constexpr double eighth = 0.125;
// A side below this many eighths has no length worth a pixel: the smallest
// the scale is fitted to, so pixels a unit stay finite.
constexpr double least_span = 1e-290;

struct Bounds {
    double x0 = start_x, y0 = start_y, x1 = start_x, y1 = start_y;

    void take(double x, double y) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    void take(const LayoutWall& w) { take(w.x1, w.y1), take(w.x2, w.y2); }
    double span() const { return std::max(x1 * eighth - x0 * eighth, y1 * eighth - y0 * eighth); }
    MapArea area() const {
        if (span() >= least_span) return {x0, y0, x1, y1};
        // A plan of one point: a unit round it.
        return {x0 - 0.5, y0 - 0.5, x0 + 0.5, y0 + 0.5};
    }
};

Bounds start_and_path(const std::vector<TracePoint>& path) {
    Bounds b;
    for (const TracePoint& p : path) b.take(p.x, p.y);
    return b;
}

// How far a wall reaches from the start, in eighths, the farther end's larger coordinate.
double reach(const LayoutWall& w) {
    auto one = [](double x, double y) {
        return std::max(std::fabs(x * eighth - start_x * eighth), std::fabs(y * eighth - start_y * eighth));
    };
    return std::max(one(w.x1, w.y1), one(w.x2, w.y2));
}

bool number_text(const std::string& s, double& out) {
    const char* begin = s.c_str();
    char* end = nullptr;
    out = std::strtod(begin, &end);
    return end != begin && *end == '\0' && std::isfinite(out) && s.find_first_of(" \t\n") == std::string::npos;
}

}   // namespace

MapArea whole_plan(const std::vector<LayoutWall>& walls, const std::vector<TracePoint>& path) {
    Bounds b = start_and_path(path);
    for (const LayoutWall& w : walls) b.take(w);
    return b.area();
}

MapView choose_map_view(const std::vector<LayoutWall>& walls, const std::vector<TracePoint>& path) {
    std::size_t n = walls.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<double> reaches(n);
    for (std::size_t i = 0; i < n; ++i) reaches[i] = reach(walls[i]);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return reaches[a] < reaches[b]; });
    // kept[m]: the start, the path and the m walls nearest the start.
    std::vector<Bounds> kept(n + 1, start_and_path(path));
    for (std::size_t m = 0; m < n; ++m) (kept[m + 1] = kept[m]).take(walls[order[m]]);

    std::size_t at = n, least = n - n / 4;
    for (bool shrunk = true; shrunk;) {
        shrunk = false;
        for (std::size_t m = at; m-- > least;)
            if (kept[m].span() * 32 <= kept[at].span()) {
                at = m, shrunk = true;
                break;
            }
    }
    MapView view{kept[at].area(), {}};
    if (at == n) return view;
    view.left_out.assign(order.begin() + static_cast<std::ptrdiff_t>(at), order.end());
    // Room round what is kept, so its outermost walls are not on the edge.
    MapArea& a = view.area;
    double room = 0.04 * (std::max(a.x1 - a.x0, a.y1 - a.y0));
    a = {a.x0 - room, a.y0 - room, a.x1 + room, a.y1 + room};
    return view;
}

bool parse_map_area(const std::string& text, MapArea& area, std::string& error) {
    double v[4];
    std::size_t at = 0;
    bool read = true;
    for (int i = 0; i < 4 && read; ++i) {
        std::size_t comma = i < 3 ? text.find(',', at) : text.size();
        read = comma != std::string::npos && number_text(text.substr(at, comma - at), v[i]);
        at = comma + 1;
    }
    if (!read) {
        error = "--map-area needs X0,Y0,X1,Y1, two corners as four finite numbers (or 'all'), not '" + text + "'";
        return false;
    }
    area = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    if (area.x1 * eighth - area.x0 * eighth < least_span || area.y1 * eighth - area.y0 * eighth < least_span) {
        error = "--map-area '" + text + "' has no width or no height: give two opposite corners";
        return false;
    }
    return true;
}

ScaleBar scale_bar(double limit_8) {
    if (!(limit_8 > 0) || !std::isfinite(limit_8)) return {0, ""};
    int k = static_cast<int>(std::floor(std::log10(limit_8) + std::log10(8.0)));
    // One power above too, in case the logarithm came out a hair low (a
    // power past the doubles' end is infinite and never fits).
    int mantissa = 1, power = k - 1;
    for (int p : {k + 1, k}) {
        for (int m : {5, 2, 1})
            if (m * eighth * std::pow(10.0, p) <= limit_8 && (p > power || (p == power && m > mantissa)))
                mantissa = m, power = p;
    }
    ScaleBar bar{mantissa * eighth * std::pow(10.0, power), ""};
    if (power >= 0 && power <= 5) {
        std::string digits = std::to_string(mantissa) + std::string(power, '0');
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
        bar.label = digits;
    } else if (power < 0 && power >= -3) {
        bar.label = "0." + std::string(-power - 1, '0') + std::to_string(mantissa);
    } else {
        int e = 3 * static_cast<int>(std::floor(power / 3.0));
        bar.label = std::to_string(mantissa) + std::string(power - e, '0') + "e" + std::to_string(e);
    }
    bar.label += bar.label == "1" ? " unit" : " units";
    return bar;
}
