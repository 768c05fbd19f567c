#include "render/intersect.h"

#include <cmath>
#include <cstdlib>

#include "render/to_int16.h"

namespace {

// In front of the origin along the ray: only the y components take part,
// and a product of exactly 0 counts.
bool in_front(double py, double y, double dy) { return (py - y) * dy >= 0; }

// v within the two bounds, both included; equal bounds span nothing.
bool in_span(double v, double a, double b) {
    if (a > b) return b <= v && v <= a;
    if (b > a) return a <= v && v <= b;
    return false;
}

}   // namespace

double distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double distance_squared(const double* x1, const double* y1, const double* x2, const double* y2) {
    return (*x2 - *x1) * (*x2 - *x1) + (*y2 - *y1) * (*y2 - *y1);
}

double check_intersect(double x, double y, double dx, double dy, const Wall* wall, Point* hit) {
    double extent = wall->x2 - wall->x1;
    bool wall_upright = extent == 0.0;
    bool ray_upright = -0.001 <= dx && dx <= 0.001;

    if (ray_upright && wall_upright) {
        // Along the wall's own line: the end point nearer in whole units of y,
        // the second on a tie, with no test that the origin lies between them.
        if (wall->x1 != x) return -1.0;
        int near1 = std::abs(static_cast<int>(to_int16(wall->y1 - y)));
        int near2 = std::abs(static_cast<int>(to_int16(wall->y2 - y)));
        double cy = near1 < near2 ? wall->y1 : wall->y2;
        hit->x = x;
        hit->y = cy;
        if (!in_front(cy, y, dy)) return -1.0;
        return (cy - y) * (cy - y);
    }

    if (ray_upright) {
        if (!in_span(x, wall->x1, wall->x2)) return -1.0;
        hit->x = x;
        hit->y = wall->slope * x + wall->intercept;
        if (!in_front(hit->y, y, dy)) return -1.0;
        return distance_squared(&x, &y, &hit->x, &hit->y);
    }

    if (wall_upright) {
        double yh = ((wall->x1 - x) * dy) / dx + y;
        if (!in_span(yh, wall->y1, wall->y2)) return -1.0;
        if (!in_front(yh, y, dy)) return -1.0;
        hit->x = wall->x1;
        hit->y = yh;
        return distance_squared(&x, &y, &hit->x, &hit->y);
    }

    double mr = dy / dx;
    double br = y - mr * x;
    if (mr == wall->slope) {
        if (br != wall->intercept) return -1.0;
        // On the wall's line: the nearer end point, the second on a tie,
        // even behind the origin.
        double d1 = distance_squared(&x, &y, &wall->x1, &wall->y1);
        double d2 = distance_squared(&x, &y, &wall->x2, &wall->y2);
        if (d1 < d2) {
            hit->x = wall->x1;
            hit->y = wall->y1;
        } else {
            hit->x = wall->x2;
            hit->y = wall->y2;
        }
        return distance_squared(&x, &y, &hit->x, &hit->y);
    }
    double xh = (br - wall->intercept) / (wall->slope - mr);
    double t = (xh - wall->x1) / extent;
    if (t < 0 || t > 1) return -1.0;
    hit->x = xh;
    hit->y = mr * xh + br;
    if (!in_front(hit->y, y, dy)) return -1.0;
    return distance_squared(&x, &y, &hit->x, &hit->y);
}
