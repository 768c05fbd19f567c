#include "render/wall_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/intersect.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The span test's bounds: low <= v <= high passes exactly when the span
// test of v against a and b does; +inf and -inf fail every v.
void span_bounds(double a, double b, double& low, double& high) {
    if (a > b) {
        low = b;
        high = a;
    } else if (b > a) {
        low = a;
        high = b;
    } else {
        low = inf;
        high = -inf;
    }
}

// Room for count walls of each kind and their padding lanes.
void make_room(WallLanes* l, int count) {
    std::size_t n = static_cast<std::size_t>((count + 7) / 8 * 8);
    for (LaneVector<double>* v :
         {&l->s_x1, &l->s_extent, &l->s_slope, &l->s_intercept, &l->u_x1, &l->u_low, &l->u_high})
        v->resize(n);
    l->s_wall.resize(n);
    l->u_wall.resize(n);
}

// Lanes past the last wall: a NaN intercept makes d NaN, which nothing
// keeps; span bounds of +inf and -inf fail every span test.
void pad_lanes(WallLanes* l) {
    l->sloped_lanes = (l->sloped + 7) / 8 * 8;
    for (int k = l->sloped; k < l->sloped_lanes; ++k) {
        l->s_wall[k] = -1;
        l->s_x1[k] = 0.0;
        l->s_extent[k] = 1.0;
        l->s_slope[k] = 0.0;
        l->s_intercept[k] = nan;
    }
    l->upright_lanes = (l->upright + 7) / 8 * 8;
    for (int k = l->upright; k < l->upright_lanes; ++k) {
        l->u_wall[k] = -1;
        l->u_x1[k] = 0.0;
        l->u_low[k] = inf;
        l->u_high[k] = -inf;
    }
}

void build_batch(WallBatch* b, const Wall* walls, int count) {
    b->built = true;
    b->count = count;
    b->walls.assign(walls, walls + count);
    WallLanes& l = b->lanes;
    make_room(&l, count);
    b->s_x_low.resize(l.s_x1.size());
    b->s_x_high.resize(l.s_x1.size());
    l.sloped = l.upright = 0;
    b->reach = 0.0;
    for (int j = 0; j < count; ++j) {
        const Wall& w = b->walls[j];
        double extent = w.x2 - w.x1;
        if (extent == 0.0) {
            int k = l.upright++;
            l.u_wall[k] = j;
            l.u_x1[k] = w.x1;
            span_bounds(w.y1, w.y2, l.u_low[k], l.u_high[k]);
        } else {
            int k = l.sloped++;
            l.s_wall[k] = j;
            l.s_x1[k] = w.x1;
            l.s_extent[k] = extent;
            l.s_slope[k] = w.slope;
            l.s_intercept[k] = w.intercept;
            span_bounds(w.x1, w.x2, b->s_x_low[k], b->s_x_high[k]);
        }
        if (!(std::fabs(w.x1) <= wall_batch_far && std::fabs(w.x2) <= wall_batch_far)) b->reach = -1.0;   // NaN too
        else if (b->reach >= 0.0) b->reach = std::max({b->reach, std::fabs(w.x1), std::fabs(w.x2)});
    }
    pad_lanes(&l);
    for (int k = l.sloped; k < l.sloped_lanes; ++k) {
        b->s_x_low[k] = inf;
        b->s_x_high[k] = -inf;
    }
    build_slope_index(&b->slopes, b->walls.data(), count);
}

// The walls of all that a ray on this side may meet: every wall except
// those wholly beyond the origin's x on the other side by more than
// 2 (2^-20 + 2^-51 |extent|) as computed here; the exact gap is then more
// than the margin plus the slack of the t test.
bool wholly_behind(const WallBatch* b, double x, bool right, double low, double high, double extent) {
    if (b->reach < 0.0) return false;
    double gap = right ? x - high : low - x;
    return gap > 2.0 * (0x1p-20 + 0x1p-51 * std::fabs(extent) + 0x1p-1000);
}

void keep_side(const WallBatch* b, double x, bool right, WallLanes* side) {
    const WallLanes& all = b->lanes;
    make_room(side, b->count);
    side->sloped = side->upright = 0;
    auto wholly_behind = [&](double low, double high, double extent) {
        return ::wholly_behind(b, x, right, low, high, extent);
    };
    for (int k = 0; k < all.sloped; ++k) {
        const Wall& w = b->walls[all.s_wall[k]];
        if (wholly_behind(std::min(w.x1, w.x2), std::max(w.x1, w.x2), all.s_extent[k])) continue;
        int n = side->sloped++;
        side->s_wall[n] = all.s_wall[k];
        side->s_x1[n] = all.s_x1[k];
        side->s_extent[n] = all.s_extent[k];
        side->s_slope[n] = all.s_slope[k];
        side->s_intercept[n] = all.s_intercept[k];
    }
    for (int k = 0; k < all.upright; ++k) {
        if (wholly_behind(all.u_x1[k], all.u_x1[k], 0.0)) continue;
        int n = side->upright++;
        side->u_wall[n] = all.u_wall[k];
        side->u_x1[n] = all.u_x1[k];
        side->u_low[n] = all.u_low[k];
        side->u_high[n] = all.u_high[k];
    }
    pad_lanes(side);
}

}   // namespace

void refresh_wall_batch(WallBatch* batch, const Wall* walls, int count) {
    if (count < 0) count = 0;
    if (count > wall_batch_capacity) count = wall_batch_capacity;
    if (batch->built && batch->count == count &&
        (count == 0 || std::memcmp(batch->walls.data(), walls, sizeof(Wall) * static_cast<std::size_t>(count)) == 0))
        return;
    build_batch(batch, walls, count);
}

void split_wall_batch(const WallBatch* batch, double x, WallSides* sides) {
    sides->batch = batch;
    sides->x = x;
    keep_side(batch, x, true, &sides->right);
    keep_side(batch, x, false, &sides->left);
}

SideLanes count_side_lanes(const WallBatch* batch, double x) {
    const WallLanes& all = batch->lanes;
    int sloped[2] = {0, 0}, upright[2] = {0, 0};   // right, left
    for (int k = 0; k < all.sloped; ++k) {
        const Wall& w = batch->walls[all.s_wall[k]];
        double low = std::min(w.x1, w.x2), high = std::max(w.x1, w.x2);
        for (int s = 0; s < 2; ++s) sloped[s] += !wholly_behind(batch, x, s == 0, low, high, all.s_extent[k]);
    }
    for (int k = 0; k < all.upright; ++k)
        for (int s = 0; s < 2; ++s) upright[s] += !wholly_behind(batch, x, s == 0, all.u_x1[k], all.u_x1[k], 0.0);
    auto lanes = [](int n) { return (n + 7) / 8 * 8; };
    return SideLanes{lanes(sloped[0]) + lanes(upright[0]), lanes(sloped[1]) + lanes(upright[1])};
}

Point batch_hit_point(const WallBatch* batch, double x, double y, double dx, double dy, int wall) {
    const Wall& w = batch->walls[wall];
    Point hit{0.0, 0.0};
    // A sloped ray: the third and last cases of check_intersect, as it
    // writes the point after a hit. The parallel case and rays in the band
    // go to check_intersect itself.
    if (!(-0.001 <= dx && dx <= 0.001)) {
        if (w.x2 - w.x1 == 0.0) {
            hit.x = w.x1;
            hit.y = ((w.x1 - x) * dy) / dx + y;
            return hit;
        }
        double mr = dy / dx;
        double br = y - mr * x;
        if (mr != w.slope) {
            hit.x = (br - w.intercept) / (w.slope - mr);
            hit.y = mr * hit.x + br;
            return hit;
        }
    }
    check_intersect(x, y, dx, dy, &w, &hit);
    return hit;
}
