#include "render/slope_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// -0.0 and 0.0 are the same slope: hash the value, not the sign of a zero.
unsigned slope_hash(double slope, int bits) {
    if (slope == 0.0) slope = 0.0;
    std::uint64_t b;
    std::memcpy(&b, &slope, sizeof b);
    return static_cast<unsigned>((b * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

}   // namespace

void build_slope_index(SlopeIndex* index, const Wall* walls, int count) {
    // The runs found through the hash itself, in one pass over the walls
    // (no sort): each slot holds a run while they are counted, then the
    // run's first entry.
    std::vector<int> run_of;   // per sloped wall, in wall order
    std::vector<int> run_size;
    std::vector<double> run_slope;
    run_of.reserve(static_cast<std::size_t>(std::max(count, 0)));
    std::size_t n = 0;
    for (int j = 0; j < count; ++j)
        if (walls[j].x2 - walls[j].x1 != 0.0 && !std::isnan(walls[j].slope)) ++n;
    index->bits = 4;
    while ((std::size_t{1} << index->bits) < 2 * n) ++index->bits;
    index->slot.assign(std::size_t{1} << index->bits, -1);
    const unsigned mask = (1u << index->bits) - 1;
    for (int j = 0; j < count; ++j) {
        const Wall& w = walls[j];
        if (w.x2 - w.x1 == 0.0 || std::isnan(w.slope)) continue;
        unsigned h = slope_hash(w.slope, index->bits);
        while (index->slot[h] >= 0 && run_slope[index->slot[h]] != w.slope) h = (h + 1) & mask;
        if (index->slot[h] < 0) {
            index->slot[h] = static_cast<int>(run_size.size());
            run_size.push_back(0);
            run_slope.push_back(w.slope);
        }
        ++run_size[index->slot[h]];
        run_of.push_back(index->slot[h]);
    }
    std::vector<int> run_first(run_size.size());
    for (std::size_t r = 0, at = 0; r < run_size.size(); ++r) {
        run_first[r] = static_cast<int>(at);
        at += static_cast<std::size_t>(run_size[r]);
    }
    for (int& s : index->slot)
        if (s >= 0) s = run_first[s];
    index->slopes.resize(n);
    index->walls.resize(n);
    std::vector<int> next = run_first;
    for (int j = 0, i = 0; j < count; ++j) {
        const Wall& w = walls[j];
        if (w.x2 - w.x1 == 0.0 || std::isnan(w.slope)) continue;
        int at = next[run_of[i++]]++;
        index->slopes[at] = w.slope;
        index->walls[at] = j;
    }
}

int first_of_slope(const SlopeIndex* index, double slope) {
    const unsigned mask = (1u << index->bits) - 1;
    for (unsigned h = slope_hash(slope, index->bits);; h = (h + 1) & mask) {
        int i = index->slot[h];
        if (i < 0 || index->slopes[i] == slope) return i;
    }
}
