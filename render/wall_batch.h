// One set of walls laid out for testing a ray against all of them (the
// search itself is in render/ray_search.h): the sloped walls (x2 - x1 != 0)
// and the upright ones apart, each in wall order, what the ray test reads
// of them in arrays of their own, rounded up to 8 lanes with lanes that
// always miss; the sloped walls' slopes hashed, so that the few walls
// parallel to a ray are found without testing them all; and the walls split
// by side for the rays of one origin.
#pragma once
#include <cstddef>
#include <new>
#include <vector>

#include "assets/track.h"
#include "common/records.h"
#include "render/slope_index.h"

// The most walls a batch holds: every wall a track can have.
constexpr int wall_batch_capacity = track_wall_limit;
constexpr int wall_batch_room = wall_batch_capacity + 8;   // with lanes that always miss

// Storage on 32-byte boundaries, for the kernels' aligned loads.
template <class T>
struct LaneAllocator {
    using value_type = T;
    LaneAllocator() = default;
    template <class U>
    LaneAllocator(const LaneAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{32})); }
    void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{32}); }
    template <class U>
    bool operator==(const LaneAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const LaneAllocator<U>&) const {
        return false;
    }
};
template <class T>
using LaneVector = std::vector<T, LaneAllocator<T>>;

// What the kernels read: sloped and upright walls in wall order, each list
// rounded up to 8 lanes with lanes that always miss.
struct WallLanes {
    int sloped = 0, upright = 0;   // walls of each kind
    int sloped_lanes = 0, upright_lanes = 0;   // lanes of each kind
    LaneVector<double> s_x1, s_extent;   // x2 - x1
    LaneVector<double> s_slope, s_intercept;
    LaneVector<double> u_x1;
    LaneVector<double> u_low, u_high;   // the span test's bounds of y1, y2: +inf and -inf when nothing passes
    std::vector<int> s_wall, u_wall;   // the wall each lane holds
};

struct WallBatch {
    bool built = false;
    int count = 0;   // walls held, 0 to wall_batch_capacity
    std::vector<Wall> walls;   // a copy of them, as given
    WallLanes lanes;   // all of them
    // For a ray in the band: the span test's bounds of the sloped walls' x1, x2.
    LaneVector<double> s_x_low, s_x_high;
    // For splitting by side: how far from 0 the finite walls reach in x
    // (-1 when some wall is not finite or reaches beyond wall_batch_far).
    double reach = 0.0;
    SlopeIndex slopes;   // the sloped walls by slope
};

// Beyond this in x the side split keeps every wall.
constexpr double wall_batch_far = 0x1p500;

// Makes batch hold walls 0 to count - 1 (count limited to 0 to
// wall_batch_capacity), rebuilding only when they differ in any bit from
// what it holds.
void refresh_wall_batch(WallBatch* batch, const Wall* walls, int count);

// The walls of a batch split by side for the rays of one origin x (the
// view's camera): a ray with dx > 0 never passes check_intersect's in-front
// test on a wall lying wholly at lower x than the origin, and one with
// dx < 0 never on a wall wholly at higher x, once the wall is farther than
// rounding could carry the crossing (2^-20 here; the search checks per ray
// that its own margin is smaller). So each side leaves those walls out.
struct WallSides {
    const WallBatch* batch;
    double x;
    WallLanes right, left;   // for rays with dx > 0, with dx < 0
};
void split_wall_batch(const WallBatch* batch, double x, WallSides* sides);

// The lanes (sloped and upright) split_wall_batch gives each side, counted
// without laying them out.
struct SideLanes {
    int right, left;
};
SideLanes count_side_lanes(const WallBatch* batch, double x);

// Where the ray met wall (a wall the search chose for it): the point
// check_intersect leaves in hit for it, bit for bit.
Point batch_hit_point(const WallBatch* batch, double x, double y, double dx, double dy, int wall);
