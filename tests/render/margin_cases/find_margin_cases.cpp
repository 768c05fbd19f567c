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
// With fine, the wall's cell is made dense by 40 walls beside it (as
// tests/render/margin_cases_test.cpp adds them) and the border point is a
// corner of its fine cells (of side 1/4): the cases for the fine cells'
// own margin, printed with the dense cell's corner, for
// tests/render/margin_cases_fine.inc.
// usage: find_margin_cases [CASES] [SEED] [fine]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <cstring>
#include <vector>

#include "common/loaded_wall.h"
#include "margin_fillers.h"
#include "maths/trig.h"
#include "render/wall_by_wall.h"
#include "render/wall_grid.h"

int main(int argc, char** argv) {
    long cases = argc > 1 ? std::atol(argv[1]) : 2000000;
    std::mt19937_64 rng(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    auto nudge = [&](double v) {   // a few ulps either way, or none
        for (int k = below(7) - 3; k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? INFINITY : -INFINITY);
        return v;
    };
    const bool fine = argc > 3 && std::strcmp(argv[3], "fine") == 0;
    WallGrid grid;
    std::vector<Wall> walls;
    long found = 0, exact = 0;
    for (long n = 0; n < cases; ++n) {
        // A border point: a corner, or on a column or a row border.
        double cx = below(5) - 2, cy = below(5) - 2;   // the cell made dense, when fine
        double bx = cx, by = cy;
        if (fine) bx += 0.25, by += 0.25 * (1 + below(3));
        int kind = below(3);
        double across = fine ? 0.25 : 1.0;
        if (kind == 1) by += uniform(0, across);
        if (kind == 2) bx += uniform(0, across);
        // The wall through it (or ending on it), 0.34 to 0.66 long in its
        // larger extent, so that the grid's cells are of side 1.
        double a = uniform(0, 6.283185307179586), len = uniform(0.34, 0.66);
        double ux = cr_cos(a), uy = cr_sin(a), big = std::max(std::fabs(ux), std::fabs(uy));
        ux *= len / big;
        uy *= len / big;
        double f = below(4) == 0 ? 0.0 : uniform(0, 1);
        if (below(8) == 0) uy = 0.0, ux = len;   // level
        if (below(8) == 0) ux = 0.0, uy = len;   // upright
        Wall w =
            loaded_wall(nudge(bx - f * ux), nudge(by - f * uy), nudge(bx + (1 - f) * ux), nudge(by + (1 - f) * uy));
        walls.assign(1, w);
        if (fine) add_margin_fillers(&walls, cx, cy);
        build_wall_grid(&grid, walls.data(), static_cast<int>(walls.size()));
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
            ox = bx + r * cr_cos(b);
            oy = by + r * cr_sin(b);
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
            const int n = static_cast<int>(walls.size());
            RayHit want = nearest_wall_by_wall(walls.data(), n, ox, oy, dx, dy, above, start);
            if (got.wall == want.wall && got.nearest == want.nearest) continue;
            ++found;
            std::printf("    {{%a, %a, %a, %a}, {%a, %a, %a, %a}", w.x1, w.y1, w.x2, w.y2, ox, oy, dx, dy);
            if (fine) std::printf(", {%g, %g}", cx, cy);
            std::printf("},   // %s: grid wall %d, loop wall %d\n", above > 0 ? "view" : "probe", got.wall, want.wall);
        }
    }
    std::fprintf(stderr, "find_margin_cases: %ld of %ld exact searches differ\n", found, exact);
    return 0;
}
