/*
 * Finds a ray's nearest wall by testing each in turn, keeping the closest within two exclusive
 * limits.
 */
#include "render/wall_by_wall.h"

#include "render/intersect.h"

RayHit nearest_wall_by_wall(const Wall* walls, int count, double x, double y, double dx, double dy, double above,
                            double start) {
    RayHit best = {start, -1, {0.0, 0.0}};
    Point scratch = {0.0, 0.0};
    for (int j = 0; j < count; ++j) {
        double d = check_intersect(x, y, dx, dy, &walls[j], &scratch);
        // A NaN distance fails both comparisons and so is passed over.
        if (d > above && d < best.nearest) best = {d, j, scratch};
    }
    return best;
}
