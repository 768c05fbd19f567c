// The nearest wall of one ray, wall by wall: the loop the view and the
// probes make over check_intersect, and what every faster search is held
// to, bit for bit.
//
//     for every wall j from 0 to count - 1, in order:
//         d = check_intersect(x, y, dx, dy, wall j, scratch)
//         if d > above and d < nearest: nearest = d, wall j and scratch kept
//
// nearest starts at start and no wall is chosen (wall -1, hit 0, 0). So on
// equal distances the lower-numbered wall stays chosen.
#pragma once

#include "common/records.h"

struct RayHit {
    double nearest;
    int wall;
    Point hit;
};
RayHit nearest_wall_by_wall(const Wall* walls, int count, double x, double y, double dx, double dy, double above,
                            double start);
