// The sloped walls (x2 - x1 != 0) of a set by slope, for the few that lie
// parallel to a ray: check_intersect meets those only when the ray is on
// their line, at their nearer end point, even behind the origin, so a
// search through space never finds them and the SIMD kernels' lanes never
// keep them. The slopes in runs of equal slopes (NaN left out; -0.0 and 0.0
// alike), each in wall order, the runs in the order of their first walls,
// and a hash of each run's first entry, of 2^bits slots, at least twice the
// slopes. The wall batch and the wall grid both look
// slopes up here.
#pragma once
#include <vector>

#include "common/records.h"

struct SlopeIndex {
    std::vector<double> slopes;   // each wall's own, the sign of a zero kept
    std::vector<int> walls;   // the wall of each entry
    std::vector<int> slot;   // a run's first entry, -1 for an empty slot
    int bits = 0;
};

// Indexes the sloped walls among walls 0 to count - 1 by the slope they hold.
void build_slope_index(SlopeIndex* index, const Wall* walls, int count);

// The first entry equal to slope, or -1 when no wall has it; its equals
// follow it, in wall order.
int first_of_slope(const SlopeIndex* index, double slope);

// Calls visit(wall) for every wall of that slope, in wall order.
template <class Visit>
void for_each_of_slope(const SlopeIndex& index, double slope, Visit visit) {
    int i = first_of_slope(&index, slope);
    if (i < 0) return;
    for (auto n = index.slopes.size(); static_cast<std::size_t>(i) < n && index.slopes[i] == slope; ++i)
        visit(index.walls[i]);
}
