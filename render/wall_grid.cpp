#include "render/wall_grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "render/intersect.h"

namespace {

constexpr long most_cells = 1L << 21;
// Eight times what the rounding of a crossing, of the span test, of a
// wall's line or of the walk can add up to, relative to the magnitudes in
// play (each is a few roundings of 2^-53).
constexpr double rounding = 0x1p-47;
// The margin round a wall's line, in cells.
constexpr double margin_in_cells = 0x1p-8;
// The coarse cells are made smaller while the walls fill them more than
// this on average; a cell of more walls than dense_from is split into fine
// cells, about fine_fill walls each, at most fine_most a side; the fine
// cells laid out hold at most fine_budget entries.
constexpr double coarse_fill = 16.0;
constexpr int dense_from = 16;
constexpr int fine_fill = 16;
constexpr int fine_most = 256;
constexpr long fine_budget = 1L << 24;
// Fine cells up to this many a side, more than half of them empty, keep
// masks of the cells holding walls (where most hold walls the masks pass
// over little, and their branches cost time: 19% on 1,000-unit walls).
constexpr int fine_masked_most = 64;
// fine_at: a cell of few walls, a dense cell not yet split.
constexpr int sparse = -1, dense = -2;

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

// The cells of one level: the coarse grid, or a dense cell's fine cells.
struct Lattice {
    double left, bottom, cell;
    int columns, rows;
};

// Calls visit(k) for every cell of a lattice a wall placed in cells goes
// in: the boxes round its line, column by column, widened by the margin m
// each way, within the box x_lo..x_hi, y_lo..y_hi widened by m (the cell
// the fine cells split; no bound for the coarse grid).
template <class Visit>
void cells_of_wall(const Lattice& l, double m, const Wall& w, double x_lo, double x_hi, double y_lo, double y_hi,
                   Visit visit) {
    const double side = l.cell, per = 1.0 / side;
    auto rows = [&](int c, double y_low, double y_high) {
        if (y_high + m < y_lo - m || y_low - m > y_hi + m) return;
        int r0 = cell_of(y_low - m, l.bottom, per, l.rows), r1 = cell_of(y_high + m, l.bottom, per, l.rows);
        for (int r = r0; r <= r1; ++r) visit(r * l.columns + c);
    };
    double xl = std::max(std::min(w.x1, w.x2) - m, x_lo - m), xh = std::min(std::max(w.x1, w.x2) + m, x_hi + m);
    if (!(xl <= xh)) return;
    int c0 = cell_of(xl, l.left, per, l.columns), c1 = cell_of(xh, l.left, per, l.columns);
    if (w.x2 - w.x1 == 0.0) {
        for (int c = c0; c <= c1; ++c) rows(c, std::min(w.y1, w.y2), std::max(w.y1, w.y2));
        return;
    }
    for (int c = c0; c <= c1; ++c) {
        // The line over the column and the margin beside it, within the span.
        double a = std::max(l.left + c * side - m, xl), b = std::min(l.left + (c + 1) * side + m, xh);
        double ya = w.slope * a + w.intercept, yb = w.slope * b + w.intercept;
        rows(c, std::min(ya, yb), std::max(ya, yb));
    }
}

// Cells' start and walls from a list of walls and where each goes: a
// count, then a fill.
template <class CellsOf>
void fill_cells(std::size_t cells, const std::vector<int>& in_cells, CellsOf cells_of, std::vector<int>* start,
                std::vector<int>* walls) {
    start->assign(cells + 1, 0);
    for (int j : in_cells) cells_of(j, [start](int k) { ++(*start)[k + 1]; });
    std::partial_sum(start->begin(), start->end(), start->begin());
    walls->resize(static_cast<std::size_t>((*start)[cells]));
    std::vector<int> filled(start->begin(), start->end() - 1);
    for (int j : in_cells) cells_of(j, [&](int k) { (*walls)[filled[k]++] = j; });
}

// About how many cells of side s the walls go in: a segment crosses at most
// |dx| / s + |dy| / s + 2 of them.
double cells_met(const WallGrid* g, const std::vector<int>& gridded, double s) {
    double n = 0;
    for (int j : gridded) {
        const Wall& w = g->walls[j];
        n += (std::fabs(w.x2 - w.x1) + std::fabs(w.y2 - w.y1)) / s + 2.0;
    }
    return n;
}

// The grid's cells: a power of two about one and a half times the median
// wall (the margin fixtures' walls are sized for it), or larger to keep the
// count of cells within bounds; then smaller, while the walls fill the
// cells by more than coarse_fill on average and the cells they go in stay
// within 64 a wall (long walls, or many walls, in a small plan).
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
    const double least = std::max(span / 4096.0, 0x1p-30);
    double side = std::max(1.5 * sizes[sizes.size() / 2], least);
    side = power_of_two_above(side);
    auto cells = [&](double s) { return (std::floor((x1 - x0) / s) + 3) * (std::floor((y1 - y0) / s) + 3); };
    while (cells(side) > most_cells) side *= 2.0;
    const double most_met = 64.0 * static_cast<double>(gridded.size()) + 65536.0;
    while (side / 2 >= least && cells(side / 2) <= most_cells &&
           cells_met(g, gridded, side) > coarse_fill * cells(side) && cells_met(g, gridded, side / 2) <= most_met)
        side /= 2;
    g->cell = side;
    g->margin = side * margin_in_cells;
    g->left = std::floor(x0 / side) * side - side;
    g->bottom = std::floor(y0 / side) * side - side;
    g->columns = static_cast<int>(std::floor((x1 - g->left) / side)) + 2;
    g->rows = static_cast<int>(std::floor((y1 - g->bottom) / side)) + 2;
    g->reach = std::max({std::fabs(g->left), std::fabs(g->left + g->columns * side), std::fabs(g->bottom),
                         std::fabs(g->bottom + g->rows * side)});
}

Lattice coarse_lattice(const WallGrid* g) { return Lattice{g->left, g->bottom, g->cell, g->columns, g->rows}; }
Lattice fine_lattice(const FineCells& f) { return Lattice{f.left, f.bottom, f.cell, f.side, f.side}; }

// The fine cells of dense cell k: its walls split again, over a lattice of
// a power of two a side about fine_fill walls a fine cell, with a margin of
// their own; walls whose rounding could reach that margin are tested
// whenever a ray walks the cell.
int fine_side(int walls) {
    int side = 2;
    while (side < fine_most && side * fine_fill < walls) side *= 2;
    return side;
}

FineCells fine_cells_of(const WallGrid* g, int k) {
    FineCells f;
    const int begin = g->cell_start[k], end = g->cell_start[k + 1];
    f.side = fine_side(end - begin);
    f.cell = g->cell / f.side;
    f.margin = f.cell * margin_in_cells;
    f.left = g->left + (k % g->columns) * g->cell;
    f.bottom = g->bottom + (k / g->columns) * g->cell;
    std::vector<int> in_cells;
    for (int i = begin; i < end; ++i) {
        int j = g->cell_walls[i];
        if (place_of(g->walls[j], f.margin) == Place::cells) in_cells.push_back(j);
        else f.always.push_back(j);
    }
    const Lattice l = fine_lattice(f);
    const double x_hi = f.left + g->cell, y_hi = f.bottom + g->cell;
    auto cells_of = [&](int j, auto visit) {
        cells_of_wall(l, f.margin, g->walls[j], f.left, x_hi, f.bottom, y_hi, visit);
    };
    fill_cells(static_cast<std::size_t>(f.side) * f.side, in_cells, cells_of, &f.cell_start, &f.cell_walls);
    int empty = 0;
    for (int fk = 0; fk < f.side * f.side; ++fk) empty += f.cell_start[fk + 1] == f.cell_start[fk];
    if (f.side <= fine_masked_most && 2 * empty > f.side * f.side) {
        f.rows_x.assign(static_cast<std::size_t>(f.side), 0);
        f.rows_y.assign(static_cast<std::size_t>(f.side), 0);
        for (int r = 0; r < f.side; ++r)
            for (int c = 0; c < f.side; ++c) {
                const int fk = r * f.side + c;
                if (f.cell_start[fk + 1] == f.cell_start[fk]) continue;
                f.rows_x[c] |= std::uint64_t{1} << r;
                f.rows_y[r] |= std::uint64_t{1} << c;
                f.columns_x |= std::uint64_t{1} << c;
                f.columns_y |= std::uint64_t{1} << r;
            }
    }
    return f;
}

// The fine cells of dense cell k, laid out on first use; all laid out so
// far are dropped first when they would hold more than fine_budget entries.
const FineCells& fine_of(WallGrid* g, int k) {
    int at = g->fine_at[k];
    if (at >= 0) return g->fine[at];
    FineCells f = fine_cells_of(g, k);
    long size = static_cast<long>(f.cell_start.size() + f.cell_walls.size() + f.always.size());
    if (g->fine_held + size > fine_budget) {
        for (int built : g->fine_built) g->fine_at[built] = dense;
        g->fine.clear();
        g->fine_built.clear();
        g->fine_held = 0;
    }
    g->fine_held += size;
    g->fine_at[k] = static_cast<int>(g->fine.size());
    g->fine_built.push_back(k);
    g->fine.push_back(std::move(f));
    return g->fine.back();
}

struct Best {
    double d;
    int wall;
    Point hit;
};

// check_intersect's span test.
bool in_span(double v, double a, double b) {
    if (a > b) return b <= v && v <= a;
    if (b > a) return a <= v && v <= b;
    return false;
}

// check_intersect for a ray outside the 0.001 band (its last two cases),
// with the ray's line mr = dy / dx, br = y - mr * x worked out once: the same
// operations in the same order, so the same d and hit, bit for bit. A wall
// of the ray's own slope goes to check_intersect itself. Inlined by force
// here and in the walk's test: -O2 leaves both calls out of line, a tenth
// of a frame's instructions on a track of dense cells.
__attribute__((always_inline)) inline double sloped_ray_test(double x, double y, double dx, double dy, double mr,
                                                             double br, const Wall& w, Point* hit) {
    double extent = w.x2 - w.x1;
    if (extent == 0.0) {
        double yh = ((w.x1 - x) * dy) / dx + y;
        if (!in_span(yh, w.y1, w.y2)) return -1.0;
        if (!((yh - y) * dy >= 0)) return -1.0;
        hit->x = w.x1;
        hit->y = yh;
        return (hit->x - x) * (hit->x - x) + (hit->y - y) * (hit->y - y);
    }
    if (mr == w.slope) return check_intersect(x, y, dx, dy, &w, hit);
    double xh = (br - w.intercept) / (w.slope - mr);
    double t = (xh - w.x1) / extent;
    if (t < 0 || t > 1) return -1.0;
    hit->x = xh;
    hit->y = mr * xh + br;
    if (!((hit->y - y) * dy >= 0)) return -1.0;
    return (hit->x - x) * (hit->x - x) + (hit->y - y) * (hit->y - y);
}

}   // namespace

bool reaches_past_the_grid(const Wall& w) {
    for (double v : {w.x1, w.y1, w.x2, w.y2})
        if (!(std::fabs(v) <= wall_grid_limit)) return true;   // NaN too
    return false;
}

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
    const Lattice l = coarse_lattice(g);
    auto cells_of = [&](int j, auto visit) {
        cells_of_wall(l, g->margin, walls[j], -INFINITY, INFINITY, -INFINITY, INFINITY, visit);
    };
    const std::size_t cells = static_cast<std::size_t>(g->columns) * static_cast<std::size_t>(g->rows);
    fill_cells(cells, in_cells, cells_of, &g->cell_start, &g->cell_walls);
    g->fine_at.assign(cells, sparse);
    g->finest_margin = g->margin;
    for (std::size_t k = 0; k < cells; ++k) {
        int n = g->cell_start[k + 1] - g->cell_start[k];
        if (n <= dense_from) continue;
        g->fine_at[k] = dense;
        g->finest_margin = std::min(g->finest_margin, g->cell / fine_side(n) * margin_in_cells);
    }
    build_slope_index(&g->slopes, walls, count);
}

GridHit nearest_in_grid(WallGrid* g, double x, double y, double dx, double dy, double above, double start) {
    walk_cost = GridWalk{0, 0};
    const GridHit elsewhere{false, start, -1, {0.0, 0.0}};
    if (!(is_finite(x) && is_finite(y) && is_finite(start))) return elsewhere;
    // No product of the in-front test underflows to 0 for a crossing the
    // margin behind the origin.
    if (!(std::fabs(dy) >= 0x1p-200 && std::fabs(dy) <= 0x1p200 && std::fabs(dx) <= 0x1p200)) return elsewhere;
    // A ray in the band is the line x = x: check_intersect's crossings lie
    // on it exactly, on a wall's line as the grid has it, and its in-front
    // test is exact. Other rays cross on their line y = mr x + br.
    const bool band = -0.001 <= dx && dx <= 0.001;
    double mr = 0.0, br = 0.0;
    // How far rounding can carry a crossing off the ray's line, and so how
    // far behind the origin a crossing can still pass the in-front test:
    // within a margin m when held_by(m).
    double off = 0.0;
    auto held_by = [&](double m) {
        return band || (off <= m / 8 && off * (std::fabs(dx) + std::fabs(dy)) <= m / 4 * std::fabs(dy));
    };
    if (!band) {
        mr = dy / dx;
        br = y - mr * x;
        if (!(is_finite(mr) && is_finite(br))) return elsewhere;
        off = rounding * (std::fabs(mr) * (g->reach + std::fabs(x)) + std::fabs(y) + std::fabs(br) + g->reach) +
              0x1p-1000;
        // Held by the finest cells' margin, so in every cell the walk meets.
        if (!held_by(g->finest_margin)) return elsewhere;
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
    const int* const fine_at = g->fine_at.data();
    int cells_walked = 0, walls_tested = 0;
    auto test = [&](int j) __attribute__((always_inline)) {
        if (seen[j] == ray) return;
        seen[j] = ray;
        ++walls_tested;
        Point scratch{0.0, 0.0};
        double d = band ? check_intersect(x, y, dx, dy, &walls[j], &scratch)
                        : sloped_ray_test(x, y, dx, dy, mr, br, walls[j], &scratch);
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

    // The walk within a dense cell k, over its fine cells, the same way,
    // for the ray's stretch of the column from u_a: it stops once its next
    // fine column lies farther than the nearest, as the walk does.
    const bool leaves_up = q * step >= 0, leaves_down = q * step <= 0;
    auto walk_fine = [&](int k, int r, double u_a) {
        const FineCells& f = fine_of(g, k);
        for (int j : f.always) test(j);
        const double fu_low = along_x ? f.left : f.bottom, fv_low = along_x ? f.bottom : f.left;
        const double fper = 1.0 / f.cell;
        const int n = f.side, fu_stride = along_x ? 1 : n, fv_stride = along_x ? n : 1;
        const int* const fine_start = f.cell_start.data();
        const int* const fine_walls = f.cell_walls.data();
        // Where the cells holding walls are known, the walk passes over
        // columns and cells without any: walking fewer empty cells changes
        // no result, and a column's borders come out as the walk from the
        // one before would reach them.
        const bool masked = !f.rows_x.empty();
        const std::uint64_t* const rows_of = along_x ? f.rows_x.data() : f.rows_y.data();
        const std::uint64_t columns = along_x ? f.columns_x : f.columns_y;
        double fu_from = u_a;
        for (int cf = cell_of(u_a, fu_low, fper, n); cf >= 0 && cf < n; cf += step) {
            if (masked) {
                const std::uint64_t on =
                    columns & (step > 0 ? ~std::uint64_t{0} << cf : ~std::uint64_t{0} >> (63 - cf));
                if (on == 0) break;
                const int next = step > 0 ? __builtin_ctzll(on) : 63 - __builtin_clzll(on);
                if (next != cf) {
                    cf = next;
                    fu_from = fu_low + (cf + (step < 0)) * f.cell;
                }
            }
            double ahead = (fu_from - u0) * step * stretch;
            if (ahead > 0 && ahead * ahead > best.d) break;
            double fu_to = fu_low + (cf + (step > 0)) * f.cell;
            double fv_from = v0 + (fu_from - u0) * q, fv_to = v0 + (fu_to - u0) * q;
            double v_min = std::min(fv_from, fv_to), v_max = std::max(fv_from, fv_to);
            fu_from = fu_to;
            // The line in another of the column's cells here, as the walk
            // of the cells finds them.
            // The computed line moves monotonically, so once it has left
            // the row the way it goes it stays out of it.
            if (r < nv - 1 && (v_min - v_low) * per >= r + 1) {
                if (leaves_up) break;
                continue;
            }
            if (r > 0 && (v_max - v_low) * per < r) {
                if (leaves_down) break;
                continue;
            }
            int r0 = cell_of(v_min, fv_low, fper, n), r1 = cell_of(v_max, fv_low, fper, n);
            cells_walked += r1 - r0 + 1;
            if (masked) {
                std::uint64_t on = rows_of[cf] & (~std::uint64_t{0} >> (63 - r1)) & (~std::uint64_t{0} << r0);
                for (; on != 0; on &= on - 1) {
                    const int* start_of = fine_start + (cf * fu_stride + __builtin_ctzll(on) * fv_stride);
                    for (int i = start_of[0], end = start_of[1]; i < end; ++i) test(fine_walls[i]);
                }
                continue;
            }
            const int* start_of = fine_start + (cf * fu_stride + r0 * fv_stride);
            for (int r = r0; r <= r1; ++r, start_of += fv_stride)
                for (int i = start_of[0], end = start_of[1]; i < end; ++i) test(fine_walls[i]);
        }
    };

    double first = (u0 - u_low) * per;
    if (step > 0 ? !(first < nu) : !(first >= 0)) nu = 0;   // nothing ahead in the grid
    int cu = cell_of(u0, u_low, per, nu);
    // The ray's stretch of each column runs from u_from to u_to, where v
    // goes from v_from to v_to; from the origin's own cell: a crossing the
    // in-front test lets lie behind the origin is within the margin of it,
    // so its wall is there.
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
        const double u_a = u_from;
        u_from = u_to;
        v_from = v_to;
        if (v_min > v_high || v_max < v_low) {
            if (q == 0.0 || (v_min > v_high) == (q * step > 0)) break;   // past the grid for good
            continue;
        }
        int r0 = cell_of(v_min, v_low, per, nv), r1 = cell_of(v_max, v_low, per, nv);
        for (int r = r0; r <= r1; ++r) {
            const int k = cu * u_stride + r * v_stride;
            if (fine_at[k] != sparse) {
                walk_fine(k, r, u_a);
                continue;
            }
            ++cells_walked;
            for (int i = cell_start[k], end = cell_start[k + 1]; i < end; ++i) test(cell_walls[i]);
        }
    }
    walk_cost = GridWalk{cells_walked, walls_tested};
    return GridHit{true, best.d, best.wall, best.hit};
}

GridWalk last_grid_walk() { return walk_cost; }
