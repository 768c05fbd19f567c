#include "ring_track.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "maths/trig.h"
#include "texture_lines.h"

namespace {

constexpr int tiles = sizeof(default_tiles) / sizeof(default_tiles[0]);

std::uint64_t mix(std::uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A stream of whole numbers from the seed.
struct Draw {
    std::uint64_t state;
    long in(long lo, long hi) {
        state = mix(state);
        return lo + static_cast<long>(state % static_cast<std::uint64_t>(hi - lo + 1));
    }
};

double hundredths(long h) { return static_cast<double>(h) / 100.0; }

// Corners of a regular polygon round (0, 30), in hundredths.
void ring(std::vector<RingWall>& walls, int sides, double radius, int first_tex) {
    std::vector<long> x, y;
    for (int k = 0; k < sides; ++k) {
        double a = 2.0 * 3.14159265358979323846 * k / sides;
        x.push_back(std::lround(radius * cr_sin(a) * 100.0));
        y.push_back(std::lround((30.0 + radius * cr_cos(a)) * 100.0));
    }
    for (int k = 0; k < sides; ++k) {
        int n = (k + 1) % sides;
        walls.push_back(
            {hundredths(x[k]), hundredths(y[k]), hundredths(x[n]), hundredths(y[n]), 1 + (first_tex + k) % tiles});
    }
}

void hard_cases(std::vector<RingWall>& walls) {
    auto add = [&walls](double x1, double y1, double x2, double y2) {
        walls.push_back({x1, y1, x2, y2, 1 + static_cast<int>(walls.size()) % tiles});
    };
    // On the lines of every grid of cells up to 64 wide: upright and level,
    // ending on corners, inside the circuit and among the clutter.
    for (double k : {-64.0, 0.0, 64.0}) {
        add(k, 48.0, k, 64.0);
        add(k, 96.0, k, 160.0);
        add(k - 16.0, 64.0, k + 16.0, 64.0);
        add(k - 32.0, 128.0, k + 32.0, 128.0);
    }
    add(-32.0, 0.0, 32.0, 0.0);   // y = 0, across the start's lane
    add(32.0, -8.0, 32.0, 8.0);
    // Through the corners: slopes 1, -1, 2 and 1/2 from lattice points.
    add(16.0, 16.0, 48.0, 48.0);
    add(-48.0, 48.0, -16.0, 16.0);
    add(32.0, 64.0, 64.0, 128.0);
    add(-64.0, 96.0, 0.0, 128.0);
    add(96.0, 96.0, 160.0, 160.0);
    // Single points, on corners and off them.
    add(32.0, 32.0, 32.0, 32.0);
    add(0.0, 64.0, 0.0, 64.0);
    add(12.5, 40.25, 12.5, 40.25);
    add(-24.0, 8.0, -24.0, 8.0);
    // Collinear: abutting, overlapping and repeated, sloped and level.
    add(20.0, 70.0, 30.0, 75.0);
    add(30.0, 75.0, 40.0, 80.0);
    add(25.0, 72.5, 35.0, 77.5);
    add(25.0, 72.5, 35.0, 77.5);
    add(-40.0, 72.0, -30.0, 72.0);
    add(-30.0, 72.0, -20.0, 72.0);
    add(-35.0, 72.0, -25.0, 72.0);
    add(0.0, 8.0, 0.0, 12.0);   // on the start's own line x = 0, twice
    add(0.0, 8.0, 0.0, 12.0);
    // Nearly upright: a slope of 3e6, and one whose line misses its end
    // points (slope 1e9 at x = 1e6: the intercept is -1e15, rounded).
    add(20.0, 10.0, 20.000001, 13.0);
    add(-20.0, 50.0, -20.0000001, 60.0);
    add(1e6, 0.0, 1000000.000000001, 1.0);
    add(-500.0, -2e6, -499.9999999, 2e6);
    // Huge: far away, across everything far out, beyond any grid, and a
    // wall whose x extent overflows to infinity.
    add(1e15, 1e15, 1.000000000001e15, -1e15);
    add(-1e307, 2000.0, 1e307, 2001.0);
    add(-1.5e308, -3000.0, 1.5e308, -3001.0);
    add(3e300, 1e300, -2e300, -4e300);
    add(5000.0, -1e300, 5001.0, 1e300);
    // Tiny: near the origin, down to subnormal numbers.
    add(1e-300, 2e-300, 3e-300, -1e-300);
    add(-4e-310, 0.0, 0.0, 5e-320);
    add(1e-12, 1e-12, -1e-12, 2e-12);
    add(0.001, -0.001, 0.001, 0.002);
}

void clutter(std::vector<RingWall>& walls, int count, std::uint64_t seed) {
    Draw draw{seed};
    while (static_cast<int>(walls.size()) < count) {
        long cx = draw.in(-40000, 40000), cy = draw.in(-37000, 43000);
        double ox = hundredths(cx), oy = hundredths(cy) - 30.0;
        double r2 = ox * ox + oy * oy;
        if (r2 < 85.0 * 85.0 || r2 > 400.0 * 400.0) continue;   // behind the outer ring
        long hx = draw.in(-300, 300), hy = draw.in(-300, 300);
        walls.push_back({hundredths(cx - hx), hundredths(cy - hy), hundredths(cx + hx), hundredths(cy + hy),
                         static_cast<int>(draw.in(1, tiles))});
    }
}

// The sides of a ring, each cut into pieces: the corners in hundredths as
// ring() has them, the cuts rounded to hundredths between them.
void cut_ring(std::vector<RingWall>& walls, int sides, double radius, int pieces) {
    std::vector<RingWall> whole;
    ring(whole, sides, radius, 0);
    for (int k = 0; k < sides; ++k) {
        const RingWall& w = whole[k];
        int n = pieces / sides + (k < pieces % sides);
        long x0 = std::lround(w.x1 * 100), y0 = std::lround(w.y1 * 100), x1 = std::lround(w.x2 * 100),
             y1 = std::lround(w.y2 * 100);
        for (int p = 0; p < n; ++p) {
            long ax = x0 + (x1 - x0) * p / n, ay = y0 + (y1 - y0) * p / n;
            long bx = x0 + (x1 - x0) * (p + 1) / n, by = y0 + (y1 - y0) * (p + 1) / n;
            walls.push_back({hundredths(ax), hundredths(ay), hundredths(bx), hundredths(by), 1 + (k + p) % tiles});
        }
    }
}

// A wall of about length 2 * half from (cx, cy) (hundredths) at a drawn angle.
RingWall wall_round(Draw& draw, long cx, long cy, double half) {
    double a = 2.0 * 3.14159265358979323846 * static_cast<double>(draw.in(0, 35999)) / 36000.0;
    long hx = std::lround(half * 100.0 * cr_sin(a)), hy = std::lround(half * 100.0 * cr_cos(a));
    return {hundredths(cx - hx), hundredths(cy - hy), hundredths(cx + hx), hundredths(cy + hy),
            static_cast<int>(draw.in(1, tiles))};
}

// The shortest text that reads back as v: hundredths as plain decimals.
std::string number(double v) {
    char buf[40];
    if (std::fabs(v) < 1e9)
        for (int decimals = 0; decimals <= 2; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
            if (std::strtod(buf, nullptr) == v) return std::string(buf) == "-0" ? "0" : buf;
        }
    std::snprintf(buf, sizeof buf, "%.17g", v);
    for (int digits = 1; digits < 17; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return buf;
}

}   // namespace

std::vector<RingWall> ring_track_walls(int count, std::uint64_t seed, bool hard) {
    std::vector<RingWall> walls;
    ring(walls, 96, 80.0, 0);
    ring(walls, 32, 16.0, 3);
    if (hard) hard_cases(walls);
    if (count < static_cast<int>(walls.size())) throw std::invalid_argument("too few walls for the circuit");
    clutter(walls, count, seed);
    return walls;
}

std::vector<RingWall> dense_ring_walls(int count, std::uint64_t seed, bool hard) {
    std::vector<RingWall> walls;
    ring(walls, 96, 80.0, 0);
    cut_ring(walls, 32, 16.0, 2767 - 96);
    if (hard) hard_cases(walls);
    if (count < static_cast<int>(walls.size())) throw std::invalid_argument("too few walls for the dense ring");
    Draw draw{seed};
    while (static_cast<int>(walls.size()) < count) {
        long cx = draw.in(-40000, 40000), cy = draw.in(-37000, 43000);
        double ox = hundredths(cx), oy = hundredths(cy) - 30.0;
        double r2 = ox * ox + oy * oy;
        if (r2 < 85.0 * 85.0 || r2 > 400.0 * 400.0) continue;   // behind the outer ring
        walls.push_back(wall_round(draw, cx, cy, 1.0));
    }
    return walls;
}

std::vector<RingWall> long_walls(int count, double length, std::uint64_t seed, bool hard) {
    std::vector<RingWall> walls;
    if (hard) hard_cases(walls);
    Draw draw{seed};
    while (static_cast<int>(walls.size()) < count) {
        long cx = draw.in(-50000, 50000), cy = draw.in(-50000, 50000);   // in this order
        walls.push_back(wall_round(draw, cx, cy, length / 2));
    }
    return walls;
}

std::string ring_track_text(const std::vector<RingWall>& walls) {
    std::string out = texture_lines_text(default_tiles);
    out += std::to_string(walls.size()) + "\n";
    for (const RingWall& w : walls) {
        std::string line = number(w.x1) + " " + number(w.y1) + " " + number(w.x2) + " " + number(w.y2) + " " +
                           std::to_string(w.tex) + "\n";
        if (line.size() > 99) throw std::length_error("a track line longer than 99 characters: " + line);
        out += line;
    }
    return out;
}
