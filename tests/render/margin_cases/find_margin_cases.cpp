// Finds walls and rays where the wall index's rounding margins matter:
// walls through cell borders and corners (or ending on them), rays aimed at
// the border point from all round, at a few ulps either side, and rays
// nearly along a wall's own line, whose crossing check_intersect computes
// far along it. Each case is one wall alone (its grid of cells of side 1),
// searched through the grid and wall by wall; a case where the grid, saying
// it is exact, differs is printed as a C initialiser for
// tests/render/margin_cases.inc. Against the index as it is, nothing should
// be printed; against a mutant (scripts/index_mutations --build NAME DIR)
// it finds the cases that mutant gets wrong.
// usage: find_margin_cases [CASES] [SEED]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "render/wall_by_wall.h"
#include "render/wall_grid.h"

namespace {

Wall loaded_wall(double x1, double y1, double x2, double y2) {
    Wall w{x1, y1, x2, y2, 0.0, 0.0, nullptr};
    double dx = x2 - x1;
    if (dx != 0.0) {
        w.slope = (y2 - y1) / dx;
        w.intercept = y1 - w.slope * x1;
    }
    return w;
}

}   // namespace

int main(int argc, char** argv) {
    long cases = argc > 1 ? std::atol(argv[1]) : 2000000;
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    auto nudge = [&](double v) {   // a few ulps either way, or none
        for (int k = below(7) - 3; k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? INFINITY : -INFINITY);
        return v;
    };
    WallGrid grid;
    long found = 0, exact = 0;
    for (long n = 0; n < cases; ++n) {
        // A border point: a corner, or on a column or a row border.
        double bx = below(5) - 2, by = below(5) - 2;
        int kind = below(3);
        if (kind == 1) by += uniform(0, 1);
        if (kind == 2) bx += uniform(0, 1);
        // The wall through it (or ending on it), 0.34 to 0.66 long in its
        // larger extent, so that the grid's cells are of side 1.
        double a = uniform(0, 6.283185307179586), len = uniform(0.34, 0.66);
        double ux = std::cos(a), uy = std::sin(a), big = std::max(std::fabs(ux), std::fabs(uy));
        ux *= len / big;
        uy *= len / big;
        double f = below(4) == 0 ? 0.0 : uniform(0, 1);
        if (below(8) == 0) uy = 0.0, ux = len;   // level
        if (below(8) == 0) ux = 0.0, uy = len;   // upright
        Wall w = loaded_wall(nudge(bx - f * ux), nudge(by - f * uy), nudge(bx + (1 - f) * ux),
                             nudge(by + (1 - f) * uy));
        build_wall_grid(&grid, &w, 1);
        if (grid.cell != 1.0) continue;
        // The ray: at the border point from up to 20 away, or nearly along
        // the wall's line from beyond its end.
        double ox, oy, dx, dy;
        if (below(4) == 0) {
            double t = uniform(1.5, 20) * (below(2) ? 1 : -1);
            ox = bx + t * ux / len + uniform(-1e-9, 1e-9);
            oy = by + t * uy / len + uniform(-1e-9, 1e-9);
        } else {
            double r = uniform(1.2, 20), b = uniform(0, 6.283185307179586);
            ox = bx + r * std::cos(b);
            oy = by + r * std::sin(b);
        }
        dx = nudge(bx - ox);
        dy = nudge(by - oy);
        if (below(3) == 0) {   // scaled as the probes' and the view's are not
            double s = std::ldexp(1.0, below(20) - 10);
            dx *= s;
            dy *= s;
        }
        for (double above : {1.1, -1.0}) {
            double start = above > 0 ? 1000000.0 : 100000.0;
            GridHit got = nearest_in_grid(&grid, ox, oy, dx, dy, above, start);
            if (!got.exact) continue;
            ++exact;
            RayHit want = nearest_wall_by_wall(&w, 1, ox, oy, dx, dy, above, start);
            if (got.wall == want.wall && got.nearest == want.nearest) continue;
            ++found;
            std::printf("    {{%a, %a, %a, %a}, {%a, %a, %a, %a, %s}},   // grid %s, loop %s\n",
                        w.x1, w.y1, w.x2, w.y2, ox, oy, dx, dy, above > 0 ? "view" : "probe",
                        got.wall < 0 ? "misses" : "hits", want.wall < 0 ? "misses" : "hits");
        }
    }
    std::fprintf(stderr, "find_margin_cases: %ld of %ld exact searches differ\n", found, exact);
    return 0;
}
