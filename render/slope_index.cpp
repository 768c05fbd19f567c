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

}  // namespace

void build_slope_index(SlopeIndex* index, const Wall* walls, int count) {
    std::vector<int> sloped;
    for (int j = 0; j < count; ++j)
        if (walls[j].x2 - walls[j].x1 != 0.0 && !std::isnan(walls[j].slope)) sloped.push_back(j);
    std::stable_sort(sloped.begin(), sloped.end(), [walls](int a, int b) { return walls[a].slope < walls[b].slope; });
    index->slopes.resize(sloped.size());
    index->walls = sloped;
    for (std::size_t i = 0; i < sloped.size(); ++i) index->slopes[i] = walls[sloped[i]].slope;
    index->bits = 4;
    while ((std::size_t{1} << index->bits) < 2 * sloped.size()) ++index->bits;
    index->slot.assign(std::size_t{1} << index->bits, -1);
    const unsigned mask = (1u << index->bits) - 1;
    for (std::size_t i = 0; i < sloped.size(); ++i) {
        if (i > 0 && index->slopes[i] == index->slopes[i - 1]) continue;   // a run's first stands for it
        unsigned h = slope_hash(index->slopes[i], index->bits);
        while (index->slot[h] >= 0) h = (h + 1) & mask;
        index->slot[h] = static_cast<int>(i);
    }
}

int first_of_slope(const SlopeIndex* index, double slope) {
    const unsigned mask = (1u << index->bits) - 1;
    for (unsigned h = slope_hash(slope, index->bits);; h = (h + 1) & mask) {
        int i = index->slot[h];
        if (i < 0 || index->slopes[i] == slope) return i;
    }
}
