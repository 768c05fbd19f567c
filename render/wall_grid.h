// A uniform grid over a track's walls, for finding the nearest wall of one
// ray without testing them all: each ray walks its cells front to back,
// tests every wall registered in them once with check_intersect itself, and
// stops once everything left to visit lies farther than its nearest hit.
// The result is what the loop of check_intersect over all walls in wall
// order gives (the smallest d above `above` and below `start`, the lowest
// wall number on a tie), because:
//   - a wall is registered where check_intersect's crossing can lie: its
//     line y = slope * x + intercept (not its end points, which steep walls
//     leave) over its x span, widened by a margin far above the rounding of
//     a crossing and of the span test; walls whose rounding could reach the
//     margin, or reaching past the grid, are tested on every ray instead;
//   - a ray walks every cell its line passes through as computed (which
//     rounding holds well within the margin of the true line), from its
//     origin's cell, and stops once the squared distance to the next cell
//     exceeds its nearest. The walls' margin is the only one: it covers the
//     rounding of both lines and of the crossing, a crossing just behind the
//     origin, and one just past the last cell walked (a second margin round
//     the ray or at its stop would hide the first from every test;
//     tests/render/margin_cases.inc holds walls and rays that need it);
//   - walls whose slope is the ray's own dy / dx, which check_intersect
//     meets at their nearer end point even behind the origin, are found by
//     an exact lookup of the slope over all walls.
// A ray in the 0.001 band, which check_intersect takes as the line x = x,
// walks the cells along that line. Rays the grid cannot hold to all that
// (not finite, of extreme sizes, rounding above the margin, or so near level
// that the in-front test could flip at the margin) are left to the caller:
// the search says so.
#pragma once
#include <cstdint>
#include <vector>

#include "common/records.h"
#include "render/slope_index.h"

// A dense cell split again: side x side fine cells.
struct FineCells {
    double left = 0, bottom = 0, cell = 1, margin = 0;
    int side = 0;
    std::vector<int> cell_start, cell_walls;   // as the grid's, k = r * side + c
    std::vector<int> always;   // tested whenever a ray walks the cell
    // Up to 64 a side: bit r of rows_x[c] (c of rows_y[r]) when fine cell
    // (c, r) holds walls; bit c of columns_x (r of columns_y) when any of
    // that column (row) does. Empty for more a side.
    std::vector<std::uint64_t> rows_x, rows_y;
    std::uint64_t columns_x = 0, columns_y = 0;
};

struct WallGrid {
    const Wall* walls = nullptr;   // the walls indexed, not copied
    int count = 0;
    double left = 0, bottom = 0;   // the corner of cell (0, 0)
    double cell = 1;   // the cells' side, a power of two
    double margin = 0;   // how far round its line a wall is registered
    double finest_margin = 0;   // the margin of the finest cells a dense cell is split into
    double reach = 0;   // how far from 0 the grid reaches, in x or y
    int columns = 0, rows = 0;
    std::vector<int> cell_start;   // cell (c, r) holds cell_walls[start[k]] to [start[k + 1]], k = r * columns + c
    std::vector<int> cell_walls;
    std::vector<int> everywhere;   // the walls tested on every ray
    std::vector<int> fine_at;   // per cell: -1 few walls, -2 dense and not yet split, else its entry in fine
    std::vector<FineCells> fine;   // the dense cells split so far
    std::vector<int> fine_built;   // which cells those are
    long fine_held = 0;   // the entries they hold
    SlopeIndex slopes;   // the sloped walls by slope
    std::vector<std::uint32_t> seen;   // per wall, the last ray that tested it
    std::uint32_t ray = 0;
};

// Walls with an end farther than this from 0 in x or y (or not a number)
// reach past the grid, and are tested on every ray wherever they are.
constexpr double wall_grid_limit = 0x1p26;
bool reaches_past_the_grid(const Wall& w);

// Indexes walls 0 to count - 1 (they must stay as they are while the grid is used).
void build_wall_grid(WallGrid* grid, const Wall* walls, int count);

// The nearest wall of the ray, as the wall-by-wall loop gives it, when
// `exact`; otherwise the caller must search another way.
struct GridHit {
    bool exact;
    double nearest;   // start when no wall was kept
    int wall;   // -1 for none
    Point hit;   // check_intersect's crossing with that wall
};
GridHit nearest_in_grid(WallGrid* grid, double x, double y, double dx, double dy, double above, double start);

// What the last search cost: cells visited and walls tested (for benchmarks).
struct GridWalk {
    int cells, walls;
};
GridWalk last_grid_walk();
