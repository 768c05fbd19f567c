// The walls that make one cell of side 1, corner (cx, cy), dense enough for
// the wall grid to split it into fine cells of side 1/4: 40 level walls 0.4
// long in its right half, away from the margin cases' walls and rays in its
// left half.
#pragma once
#include <vector>

#include "common/records.h"

inline void add_margin_fillers(std::vector<Wall>* walls, double cx, double cy) {
    for (int i = 0; i < 40; ++i) {
        double y = cy + 0.05 + 0.0225 * i;
        walls->push_back(Wall{cx + 0.55, y, cx + 0.95, y, 0.0, y, nullptr});
    }
}
