// Plane geometry on the track's plan: distances, and where a ray (origin
// x, y; direction dx, dy, never normalised) crosses one wall segment.
//
// check_intersect returns the squared distance from the origin to the
// crossing, or exactly -1.0 for a miss. A ray with -0.001 <= dx <= 0.001 is
// taken as the line x = x. The wall's slope and intercept are read only when
// x2 != x1. hit receives the crossing; some misses leave it untouched, some
// leave the rejected candidate in it, so read it only after a hit. The wall
// and the coordinates given by address are only read.
#pragma once

#include "common/records.h"

double distance(double x1, double y1, double x2, double y2);
double distance_squared(const double* x1, const double* y1, const double* x2, const double* y2);
double check_intersect(double x, double y, double dx, double dy, const Wall* wall, Point* hit);
