#include "render/wall_grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "render/intersect.h"

namespace {

// Walls reaching farther from 0 are tested on every ray.
constexpr double grid_limit = 0x1p26;
constexpr long most_cells = 1L << 21;
// Eight times what the rounding of a crossing, of the span test, of a
// wall's line or of the walk can add up to, relative to the magnitudes in
// play (each is a few roundings of 2^-53).
constexpr double rounding = 0x1p-47;
// The margin round a wall's line, in cells.
constexpr double margin_in_cells = 0x1p-8;

GridWalk walk_cost;

bool is_finite(double v) { return v - v == 0.0; }

// The power of two at or above v (v > 0).
double power_of_two_above(double v) {
    int e = 0;
    double m = std::frexp(v, &e);
    return std::ldexp(1.0, m == 0.5 ? e - 1 : e);
}

// The cell of v along one axis, held to 0 .. n - 1; per = 1 / the cells'
// side, a power of two, so the product is the quotient exactly.
int cell_of(double v, double low, double per, int n) {
    double k = (v - low) * per;
    if (!(k >= 0.0)) return 0;
    if (k >= n - 1) return n - 1;
    return static_cast<int>(k);   // cut toward zero: the floor of k >= 0
}

bool reaches_past_the_grid(const Wall& w) {
    for (double v : {w.x1, w.y1, w.x2, w.y2})
        if (!(std::fabs(v) <= grid_limit)) return true;   // NaN too
    return false;
}

// Where a wall goes: on every ray, or in the cells round its line.
enum class Place { everywhere, cells };

Place place_of(const Wall& w, double margin) {
    double extent = w.x2 - w.x1;
    if (reaches_past_the_grid(w)) return Place::everywhere;
    if (extent == 0.0) return Place::cells;
    if (!is_finite(w.slope) || !is_finite(w.intercept)) return Place::everywhere;
    double x = std::max(std::fabs(w.x1), std::fabs(w.x2)) + 1.0;
    double slack = rounding * (std::fabs(w.intercept) + std::fabs(w.slope) * x + x);
    return slack <= margin / 4 ? Place::cells : Place::everywhere;
}

// Calls visit(k) for every cell a wall placed in cells goes in: the boxes
// round its line, column by column, widened by the margin each way.
template <class Visit>
void cells_of_wall(const WallGrid* g, const Wall& w, Visit visit) {
    const double m = g->margin, side = g->cell, per = 1.0 / side;
    auto rows = [&](int c, double y_low, double y_high) {
        int r0 = cell_of(y_low - m, g->bottom, per, g->rows), r1 = cell_of(y_high + m, g->bottom, per, g->rows);
        for (int r = r0; r <= r1; ++r) visit(r * g->columns + c);
    };
    double xl = std::min(w.x1, w.x2) - m, xh = std::max(w.x1, w.x2) + m;
    int c0 = cell_of(xl, g->left, per, g->columns), c1 = cell_of(xh, g->left, per, g->columns);
    if (w.x2 - w.x1 == 0.0) {
        for (int c = c0; c <= c1; ++c) rows(c, std::min(w.y1, w.y2), std::max(w.y1, w.y2));
        return;
    }
    for (int c = c0; c <= c1; ++c) {
        // The line over the column and the margin beside it, within the span.
        double a = std::max(g->left + c * side - m, xl), b = std::min(g->left + (c + 1) * side + m, xh);
        double ya = w.slope * a + w.intercept, yb = w.slope * b + w.intercept;
        rows(c, std::min(ya, yb), std::max(ya, yb));
    }
}

// The grid's cells: a power of two about one and a half times the median
// wall, or larger to keep the count of cells within bounds.
void lay_out(WallGrid* g, const std::vector<int>& gridded) {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    std::vector<double> sizes;
    for (int j : gridded) {
        const Wall& w = g->walls[j];
        x0 = std::min({x0, w.x1, w.x2});
        x1 = std::max({x1, w.x1, w.x2});
        y0 = std::min({y0, w.y1, w.y2});
        y1 = std::max({y1, w.y1, w.y2});
        sizes.push_back(std::max(std::fabs(w.x2 - w.x1), std::fabs(w.y2 - w.y1)));
    }
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double span = std::max(x1 - x0, y1 - y0);
    double side = std::max({1.5 * sizes[sizes.size() / 2], span / 4096.0, 0x1p-30});
    side = power_of_two_above(side);
    auto cells = [&](double s) { return (std::floor((x1 - x0) / s) + 3) * (std::floor((y1 - y0) / s) + 3); };
    while (cells(side) > most_cells) side *= 2.0;
    g->cell = side;
    g->margin = side * margin_in_cells;
    g->left = std::floor(x0 / side) * side - side;
    g->bottom = std::floor(y0 / side) * side - side;
    g->columns = static_cast<int>(std::floor((x1 - g->left) / side)) + 2;
    g->rows = static_cast<int>(std::floor((y1 - g->bottom) / side)) + 2;
    g->reach = std::max({std::fabs(g->left), std::fabs(g->left + g->columns * side), std::fabs(g->bottom),
                         std::fabs(g->bottom + g->rows * side)});
}

struct Best {
    double d;
    int wall;
    Point hit;
};

}  // namespace

void build_wall_grid(WallGrid* g, const Wall* walls, int count) {
    *g = WallGrid{};
    if (count < 0) count = 0;
    g->walls = walls;
    g->count = count;
    g->seen.assign(static_cast<std::size_t>(count), 0);

    std::vector<int> gridded;
    for (int j = 0; j < count; ++j)
        if (!reaches_past_the_grid(walls[j])) gridded.push_back(j);
    if (!gridded.empty()) lay_out(g, gridded);

    std::vector<int> in_cells;
    for (int j = 0; j < count; ++j) {
        Place p = gridded.empty() ? Place::everywhere : place_of(walls[j], g->margin);
        if (p == Place::everywhere) g->everywhere.push_back(j);
        if (p == Place::cells) in_cells.push_back(j);
    }
    std::size_t cells = static_cast<std::size_t>(g->columns) * static_cast<std::size_t>(g->rows);
    g->cell_start.assign(cells + 1, 0);
    for (int j : in_cells) cells_of_wall(g, walls[j], [g](int k) { ++g->cell_start[k + 1]; });
    std::partial_sum(g->cell_start.begin(), g->cell_start.end(), g->cell_start.begin());
    g->cell_walls.resize(static_cast<std::size_t>(g->cell_start[cells]));
    std::vector<int> filled(g->cell_start.begin(), g->cell_start.end() - 1);
    for (int j : in_cells) cells_of_wall(g, walls[j], [&](int k) { g->cell_walls[filled[k]++] = j; });
    build_slope_index(&g->slopes, walls, count);
}

GridHit nearest_in_grid(WallGrid* g, double x, double y, double dx, double dy, double above, double start) {
    walk_cost = GridWalk{0, 0};
    const GridHit elsewhere{false, start, -1, {0.0, 0.0}};
    if (!(is_finite(x) && is_finite(y) && is_finite(start))) return elsewhere;
    // No product of the in-front test underflows to 0 for a crossing the
    // margin behind the origin.
    if (!(std::fabs(dy) >= 0x1p-200 && std::fabs(dy) <= 0x1p200 && std::fabs(dx) <= 0x1p200)) return elsewhere;
    const double m = g->margin;
    // A ray in the band is the line x = x: check_intersect's crossings lie
    // on it exactly, on a wall's line as the grid has it, and its in-front
    // test is exact. Other rays cross on their line y = mr x + br.
    const bool band = -0.001 <= dx && dx <= 0.001;
    double mr = 0.0, br = 0.0;
    if (!band) {
        mr = dy / dx;
        br = y - mr * x;
        if (!(is_finite(mr) && is_finite(br))) return elsewhere;
        // How far rounding can carry a crossing off the ray's line, and so
        // how far behind the origin a crossing can still pass the in-front test.
        const double off =
            rounding * (std::fabs(mr) * (g->reach + std::fabs(x)) + std::fabs(y) + std::fabs(br) + g->reach) + 0x1p-1000;
        if (!(off <= m / 8)) return elsewhere;
        if (!(off * (std::fabs(dx) + std::fabs(dy)) <= m / 4 * std::fabs(dy))) return elsewhere;
    }

    if (++g->ray == 0) {   // the stamps wrapped: start them again
        std::fill(g->seen.begin(), g->seen.end(), 0);
        g->ray = 1;
    }
    Best best{start, -1, {0.0, 0.0}};
    // Held here, not read again through g after every call of check_intersect.
    std::uint32_t* const seen = g->seen.data();
    const std::uint32_t ray = g->ray;
    const Wall* const walls = g->walls;
    const int* const cell_start = g->cell_start.data();
    const int* const cell_walls = g->cell_walls.data();
    int cells_walked = 0, walls_tested = 0;
    auto test = [&](int j) {
        if (seen[j] == ray) return;
        seen[j] = ray;
        ++walls_tested;
        Point scratch{0.0, 0.0};
        // check_intersect only reads the wall.
        double d = check_intersect(x, y, dx, dy, const_cast<Wall*>(&walls[j]), &scratch);
        if (d > above && (d < best.d || (d == best.d && best.wall >= 0 && j < best.wall))) best = Best{d, j, scratch};
    };
    for (int j : g->everywhere) test(j);
    if (!band) for_each_of_slope(g->slopes, mr, test);

    // The walk, along the axis the ray moves faster in (u), across the
    // other (v): column by column of u, the rows the ray's line crosses in it.
    const bool along_x = !band && std::fabs(dx) >= std::fabs(dy);
    const double u0 = along_x ? x : y, v0 = along_x ? y : x, du = along_x ? dx : dy, dv = along_x ? dy : dx;
    const double u_low = along_x ? g->left : g->bottom, v_low = along_x ? g->bottom : g->left;
    int nu = along_x ? g->columns : g->rows;
    const int nv = along_x ? g->rows : g->columns;
    const int u_stride = along_x ? 1 : g->columns, v_stride = along_x ? g->columns : 1;
    const double side = g->cell, per = 1.0 / side, v_high = v_low + nv * side;
    const double q = band ? 0.0 : dv / du, stretch = std::sqrt(1.0 + q * q);
    const int step = du > 0 ? 1 : -1;
    // From the origin's own cell: a crossing the in-front test lets lie
    // behind the origin is within the margin of it, so its wall is there.
    double first = (u0 - u_low) * per;
    if (step > 0 ? !(first < nu) : !(first >= 0)) nu = 0;   // nothing ahead in the grid
    int cu = cell_of(u0, u_low, per, nu);
    // The ray's stretch of each column runs from u_from to u_to, where v
    // goes from v_from to v_to.
    double u_from = u0, v_from = v0;
    for (; cu >= 0 && cu < nu; cu += step) {
        // Every wall not yet tested crosses the ray beyond this: a crossing
        // before the column's border would be within the margin of a cell
        // walked, where its wall is; and beyond it by about the margin, far
        // above the rounding of ahead and of d.
        double ahead = (u_from - u0) * step * stretch;
        if (ahead > 0 && ahead * ahead > best.d) break;
        double u_to = u_low + (cu + (step > 0)) * side;
        double v_to = v0 + (u_to - u0) * q;
        // Only the rows the line passes through: the walls' margin covers
        // the rounding of the line and of the crossing.
        double v_min = std::min(v_from, v_to), v_max = std::max(v_from, v_to);
        u_from = u_to;
        v_from = v_to;
        if (v_min > v_high || v_max < v_low) {
            if (q == 0.0 || (v_min > v_high) == (q * step > 0)) break;   // past the grid for good
            continue;
        }
        int r0 = cell_of(v_min, v_low, per, nv), r1 = cell_of(v_max, v_low, per, nv);
        const int* start_of = cell_start + (cu * u_stride + r0 * v_stride);
        cells_walked += r1 - r0 + 1;
        for (int r = r0; r <= r1; ++r, start_of += v_stride)
            for (int i = start_of[0], end = start_of[1]; i < end; ++i) test(cell_walls[i]);
    }
    walk_cost = GridWalk{cells_walked, walls_tested};
    return GridHit{true, best.d, best.wall, best.hit};
}

GridWalk last_grid_walk() { return walk_cost; }
