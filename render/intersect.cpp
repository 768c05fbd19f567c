#include "render/intersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#define HOVERPAD_X86_KERNELS 1
#include <immintrin.h>
#endif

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

}  // namespace

double distance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double distance_squared(double* x1, double* y1, double* x2, double* y2) {
    return (*x2 - *x1) * (*x2 - *x1) + (*y2 - *y1) * (*y2 - *y1);
}

double check_intersect(double x, double y, double dx, double dy, Wall* wall, Point* hit) {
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

// --- Many walls against one ray --------------------------------------------

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// 0, 1, 2, ...: where a lane's nearest came from, loaded four at a time.
struct Positions {
    alignas(32) double at[wall_batch_room];
    constexpr Positions() : at() {
        for (int k = 0; k < wall_batch_room; ++k) at[k] = k;
    }
};
constexpr Positions lane_position{};

// The nearest so far: d, and its wall (-1 for none).
struct Best {
    double d;
    int wall;
};

// Of two candidates, each none or a kept d, the smaller d; on a tie the
// lower-numbered wall, as the loop in wall order keeps it.
Best nearer(Best a, Best b) {
    if (b.wall < 0) return a;
    if (a.wall < 0) return b;
    if (b.d < a.d || (b.d == a.d && b.wall < a.wall)) return b;
    return a;
}

// The per-ray values every kernel reads.
struct Ray {
    double x, y, dx, dy;
    double mr, br;         // the ray's line, as check_intersect computes it
    double above, start;   // d is kept when above < d < the nearest so far
};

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

// -0.0 and 0.0 are the same slope: hash the value, not the sign of a zero.
unsigned slope_hash(double slope) {
    if (slope == 0.0) slope = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &slope, sizeof bits);
    return static_cast<unsigned>((bits * 0x9E3779B97F4A7C15ull) >> 55) & (wall_batch_slope_slots - 1);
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

constexpr double far_reach = 0x1p500;   // beyond this the side split keeps every wall

void build_batch(WallBatch* b, const Wall* walls, int count) {
    b->built = true;
    b->count = count;
    if (count > 0) std::memcpy(b->walls, walls, sizeof(Wall) * static_cast<std::size_t>(count));
    WallLanes& l = b->lanes;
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
        if (!(std::fabs(w.x1) <= far_reach && std::fabs(w.x2) <= far_reach)) b->reach = -1.0;   // NaN too
        else if (b->reach >= 0.0) b->reach = std::max({b->reach, std::fabs(w.x1), std::fabs(w.x2)});
    }
    pad_lanes(&l);
    for (int k = l.sloped; k < l.sloped_lanes; ++k) {
        b->s_x_low[k] = inf;
        b->s_x_high[k] = -inf;
    }

    // Slopes in order, ties in wall order; NaN equals no ray's dy / dx.
    int order[wall_batch_capacity];
    int n = 0;
    for (int k = 0; k < l.sloped; ++k)
        if (!std::isnan(l.s_slope[k])) order[n++] = k;
    std::stable_sort(order, order + n, [&l](int p, int q) { return l.s_slope[p] < l.s_slope[q]; });
    b->slopes = n;
    for (int i = 0; i < n; ++i) {
        b->by_slope[i] = l.s_slope[order[i]];
        b->by_slope_wall[i] = l.s_wall[order[i]];
    }
    for (short& slot : b->slope_slot) slot = -1;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && b->by_slope[i] == b->by_slope[i - 1]) continue;   // the run's first stands for it
        unsigned h = slope_hash(b->by_slope[i]);
        while (b->slope_slot[h] >= 0) h = (h + 1) & (wall_batch_slope_slots - 1);
        b->slope_slot[h] = static_cast<short>(i);
    }
}

// The loop itself, for the rays the kernels leave to it.
Best wall_by_wall(const WallBatch* b, const Ray& r) {
    Best best{r.start, -1};
    Point scratch{0.0, 0.0};
    for (int j = 0; j < b->count; ++j) {
        // check_intersect only reads the wall.
        double d = check_intersect(r.x, r.y, r.dx, r.dy, const_cast<Wall*>(&b->walls[j]), &scratch);
        if (d > r.above && d < best.d) best = {d, j};
    }
    return best;
}

Best one_wall(const WallBatch* b, const Ray& r, int j, Best best) {
    Point scratch{0.0, 0.0};
    double d = check_intersect(r.x, r.y, r.dx, r.dy, const_cast<Wall*>(&b->walls[j]), &scratch);
    if (d > r.above && d < r.start) best = nearer(best, Best{d, j});
    return best;
}

// The sloped walls with slope == mr: check_intersect's own parallel case
// (a miss, or on the wall's line the nearer end point, even behind the
// origin). The kernels' lanes never keep these walls: with the slopes
// equal, slope - mr is 0, so xh is infinite (then t is out of [0, 1], or d
// infinite or NaN) or, on the line, NaN.
Best parallel_walls(const WallBatch* b, const Ray& r, Best best) {
    for (unsigned h = slope_hash(r.mr);; h = (h + 1) & (wall_batch_slope_slots - 1)) {
        int i = b->slope_slot[h];
        if (i < 0) return best;
        if (b->by_slope[i] != r.mr) continue;
        for (; i < b->slopes && b->by_slope[i] == r.mr; ++i) best = one_wall(b, r, b->by_slope_wall[i], best);
        return best;
    }
}

// A ray in the 0.001 band, the line x = x: check_intersect's first two
// cases. Upright walls hit only when x1 == x, which is rare: those go to
// check_intersect itself; sloped walls are worked out here as it does.
Best upright_ray(const WallBatch* b, const Ray& r) {
    const WallLanes& l = b->lanes;
    Best best{r.start, -1};
    const double x0 = (r.x - r.x) * (r.x - r.x);   // the hit's x is the ray's
    for (int k = 0; k < l.sloped; ++k) {
        if (!(b->s_x_low[k] <= r.x && r.x <= b->s_x_high[k])) continue;
        double fy = l.s_slope[k] * r.x + l.s_intercept[k] - r.y;
        double d = x0 + fy * fy;
        if (fy * r.dy >= 0 && d > r.above && d < best.d) best = {d, l.s_wall[k]};
    }
    for (int k = 0; k < l.upright; ++k)
        if (l.u_x1[k] == r.x) best = one_wall(b, r, l.u_wall[k], best);
    return best;
}

// Sloped ray against sloped walls (check_intersect's last case) and against
// upright walls (its third), written out once per wall as check_intersect
// computes them; the divisions by slope - mr, by x2 - x1 and by dx stay
// divisions.
Best portable_kernel(const WallLanes* l, const Ray& r) {
    Best best{r.start, -1};
    for (int k = 0; k < l->sloped; ++k) {
        double xh = (r.br - l->s_intercept[k]) / (l->s_slope[k] - r.mr);
        double t = (xh - l->s_x1[k]) / l->s_extent[k];
        double hy = r.mr * xh + r.br;
        double fy = hy - r.y;
        double fx = xh - r.x;
        double d = fx * fx + fy * fy;
        if (!(t < 0 || t > 1) && fy * r.dy >= 0 && d > r.above && d < best.d) best = {d, l->s_wall[k]};
    }
    Best up{r.start, -1};
    for (int k = 0; k < l->upright; ++k) {
        double u = l->u_x1[k] - r.x;
        double yh = (u * r.dy) / r.dx + r.y;
        double fy = yh - r.y;
        double d = u * u + fy * fy;
        if (l->u_low[k] <= yh && yh <= l->u_high[k] && fy * r.dy >= 0 && d > r.above && d < up.d)
            up = {d, l->u_wall[k]};
    }
    return nearer(best, up);
}

#ifdef HOVERPAD_X86_KERNELS

// The same two loops, two walls (SSE2) or four (AVX2) at a time. Each lane
// keeps its own nearest in wall order. A lane that fails a test has its d
// made NaN (all bits set), which neither min nor < keeps: min(d, best) is
// d < best ? d : best, the loop's own test. a - b is computed as a + (-b)
// where that saves a load: IEEE arithmetic makes them the same operation.
// Above = false leaves out the test d > above; the caller runs the kernel
// again with it when the nearest found is not above it.

// Of the lanes' nearest (d, and the lane position of the wall, -1 when
// the lane kept none), the smallest d and the lowest-numbered wall with it.
Best lanes_nearest(int lanes, const double* d_sloped, const double* at_sloped, const double* d_upright,
                   const double* at_upright, const WallLanes* l, double start) {
    Best best{start, -1};
    for (int i = 0; i < lanes; ++i) {
        if (at_sloped[i] >= 0) best = nearer(best, Best{d_sloped[i], l->s_wall[static_cast<int>(at_sloped[i])]});
        if (at_upright[i] >= 0)
            best = nearer(best, Best{d_upright[i], l->u_wall[static_cast<int>(at_upright[i])]});
    }
    return best;
}

// The in-front test fails: not (hy - y) * dy >= 0, NaN included.
inline __m128d sse2_front_fails(__m128d fy, __m128d dy, __m128d zero) {
    return _mm_cmpnge_pd(_mm_mul_pd(fy, dy), zero);
}

template <bool Above>
Best sse2_kernel(const WallLanes* l, const Ray& r) {
    const __m128d x = _mm_set1_pd(r.x), y = _mm_set1_pd(r.y), dx = _mm_set1_pd(r.dx),
                  dy = _mm_set1_pd(r.dy), mr = _mm_set1_pd(r.mr), negative_mr = _mm_set1_pd(-r.mr),
                  negative_x = _mm_set1_pd(-r.x), br = _mm_set1_pd(r.br), above = _mm_set1_pd(r.above),
                  zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    __m128d best = _mm_set1_pd(r.start), lane = _mm_set1_pd(-1.0);
    auto keep = [&](__m128d d, __m128d fails, const double* position) {
        if (Above) fails = _mm_or_pd(fails, _mm_cmpngt_pd(d, above));
        d = _mm_or_pd(d, fails);
        __m128d nearer = _mm_cmplt_pd(d, best);
        best = _mm_min_pd(d, best);
        lane = _mm_or_pd(_mm_and_pd(nearer, _mm_load_pd(position)), _mm_andnot_pd(nearer, lane));
    };
    auto sloped = [&](int k) {
        __m128d xh = _mm_div_pd(_mm_sub_pd(br, _mm_load_pd(l->s_intercept + k)),
                                _mm_add_pd(negative_mr, _mm_load_pd(l->s_slope + k)));
        __m128d t = _mm_div_pd(_mm_sub_pd(xh, _mm_load_pd(l->s_x1 + k)), _mm_load_pd(l->s_extent + k));
        __m128d fy = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(mr, xh), br), y);
        __m128d fx = _mm_sub_pd(xh, x);
        __m128d d = _mm_add_pd(_mm_mul_pd(fx, fx), _mm_mul_pd(fy, fy));
        __m128d fails = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(t, zero), _mm_cmpgt_pd(t, one)),
                                  sse2_front_fails(fy, dy, zero));
        keep(d, fails, lane_position.at + k);
    };
    for (int k = 0; k < l->sloped_lanes; k += 4) {
        sloped(k);
        sloped(k + 2);
    }
    alignas(16) double d_sloped[2], at_sloped[2], d_upright[2], at_upright[2];
    _mm_store_pd(d_sloped, best);
    _mm_store_pd(at_sloped, lane);

    best = _mm_set1_pd(r.start);
    lane = _mm_set1_pd(-1.0);
    auto upright = [&](int k) {
        __m128d u = _mm_add_pd(negative_x, _mm_load_pd(l->u_x1 + k));
        __m128d yh = _mm_add_pd(_mm_div_pd(_mm_mul_pd(u, dy), dx), y);
        __m128d fy = _mm_sub_pd(yh, y);
        __m128d d = _mm_add_pd(_mm_mul_pd(u, u), _mm_mul_pd(fy, fy));
        __m128d fails = _mm_or_pd(_mm_or_pd(_mm_cmpnge_pd(yh, _mm_load_pd(l->u_low + k)),
                                            _mm_cmpnle_pd(yh, _mm_load_pd(l->u_high + k))),
                                  sse2_front_fails(fy, dy, zero));
        keep(d, fails, lane_position.at + k);
    };
    for (int k = 0; k < l->upright_lanes; k += 4) {
        upright(k);
        upright(k + 2);
    }
    _mm_store_pd(d_upright, best);
    _mm_store_pd(at_upright, lane);
    return lanes_nearest(2, d_sloped, at_sloped, d_upright, at_upright, l, r.start);
}

// The AVX2 kernel's parts, each compiled for AVX2 (a lambda would not be).
#define HOVERPAD_AVX2 __attribute__((target("avx2"), always_inline)) inline

struct Avx2Ray {
    __m256d x, y, dx, dy, mr, negative_mr, negative_x, br, above, zero, one;
};

HOVERPAD_AVX2 __m256d avx2_front_fails(__m256d fy, const Avx2Ray& c) {
    return _mm256_cmp_pd(_mm256_mul_pd(fy, c.dy), c.zero, _CMP_NGE_UQ);
}

template <bool Above>
HOVERPAD_AVX2 void avx2_keep(__m256d& best, __m256d& lane, __m256d d, __m256d fails, const double* position,
                             const Avx2Ray& c) {
    if (Above) fails = _mm256_or_pd(fails, _mm256_cmp_pd(d, c.above, _CMP_NGT_UQ));
    d = _mm256_or_pd(d, fails);
    __m256d nearer = _mm256_cmp_pd(d, best, _CMP_LT_OQ);
    best = _mm256_min_pd(d, best);
    lane = _mm256_blendv_pd(lane, _mm256_load_pd(position), nearer);
}

template <bool Above>
HOVERPAD_AVX2 void avx2_sloped(const WallLanes* l, int k, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    __m256d xh = _mm256_div_pd(_mm256_sub_pd(c.br, _mm256_load_pd(l->s_intercept + k)),
                               _mm256_add_pd(c.negative_mr, _mm256_load_pd(l->s_slope + k)));
    __m256d t = _mm256_div_pd(_mm256_sub_pd(xh, _mm256_load_pd(l->s_x1 + k)), _mm256_load_pd(l->s_extent + k));
    __m256d fy = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(c.mr, xh), c.br), c.y);
    __m256d fx = _mm256_sub_pd(xh, c.x);
    __m256d d = _mm256_add_pd(_mm256_mul_pd(fx, fx), _mm256_mul_pd(fy, fy));
    __m256d fails = _mm256_or_pd(
        _mm256_or_pd(_mm256_cmp_pd(t, c.zero, _CMP_LT_OQ), _mm256_cmp_pd(t, c.one, _CMP_GT_OQ)),
        avx2_front_fails(fy, c));
    avx2_keep<Above>(best, lane, d, fails, lane_position.at + k, c);
}

template <bool Above>
HOVERPAD_AVX2 void avx2_upright(const WallLanes* l, int k, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    __m256d u = _mm256_add_pd(c.negative_x, _mm256_load_pd(l->u_x1 + k));
    __m256d yh = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(u, c.dy), c.dx), c.y);
    __m256d fy = _mm256_sub_pd(yh, c.y);
    __m256d d = _mm256_add_pd(_mm256_mul_pd(u, u), _mm256_mul_pd(fy, fy));
    __m256d fails = _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(yh, _mm256_load_pd(l->u_low + k), _CMP_NGE_UQ),
                                              _mm256_cmp_pd(yh, _mm256_load_pd(l->u_high + k), _CMP_NLE_UQ)),
                                 avx2_front_fails(fy, c));
    avx2_keep<Above>(best, lane, d, fails, lane_position.at + k, c);
}

template <bool Above>
__attribute__((target("avx2"))) Best avx2_kernel(const WallLanes* l, const Ray& r) {
    const Avx2Ray c{_mm256_set1_pd(r.x),  _mm256_set1_pd(r.y),  _mm256_set1_pd(r.dx),  _mm256_set1_pd(r.dy),
                    _mm256_set1_pd(r.mr), _mm256_set1_pd(-r.mr), _mm256_set1_pd(-r.x), _mm256_set1_pd(r.br),
                    _mm256_set1_pd(r.above), _mm256_setzero_pd(), _mm256_set1_pd(1.0)};
    __m256d best = _mm256_set1_pd(r.start), lane = _mm256_set1_pd(-1.0);
    int k = 0;
    for (; k + 16 <= l->sloped_lanes; k += 16) {
        avx2_sloped<Above>(l, k, c, best, lane);
        avx2_sloped<Above>(l, k + 4, c, best, lane);
        avx2_sloped<Above>(l, k + 8, c, best, lane);
        avx2_sloped<Above>(l, k + 12, c, best, lane);
    }
    if (k < l->sloped_lanes) {
        avx2_sloped<Above>(l, k, c, best, lane);
        avx2_sloped<Above>(l, k + 4, c, best, lane);
    }
    __m256d ubest = _mm256_set1_pd(r.start), ulane = _mm256_set1_pd(-1.0);
    for (k = 0; k + 16 <= l->upright_lanes; k += 16) {
        avx2_upright<Above>(l, k, c, ubest, ulane);
        avx2_upright<Above>(l, k + 4, c, ubest, ulane);
        avx2_upright<Above>(l, k + 8, c, ubest, ulane);
        avx2_upright<Above>(l, k + 12, c, ubest, ulane);
    }
    if (k < l->upright_lanes) {
        avx2_upright<Above>(l, k, c, ubest, ulane);
        avx2_upright<Above>(l, k + 4, c, ubest, ulane);
    }
    // The smallest d of all lanes; then, of the lanes holding it (mostly
    // one), the lowest-numbered wall. A lane that kept nothing holds start.
    __m256d m = _mm256_min_pd(best, ubest);
    m = _mm256_min_pd(m, _mm256_permute2f128_pd(m, m, 1));
    m = _mm256_min_pd(m, _mm256_permute_pd(m, 5));
    double nearest = _mm256_cvtsd_f64(m);
    if (!(nearest < r.start)) return Best{r.start, -1};
    unsigned holders = static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(best, m, _CMP_EQ_OQ))) |
                       static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(ubest, m, _CMP_EQ_OQ))) << 4;
    alignas(32) double at[8];
    _mm256_store_pd(at, lane);
    _mm256_store_pd(at + 4, ulane);
    int wall = -1;
    for (; holders != 0; holders &= holders - 1) {
        int i = __builtin_ctz(holders);
        int w = i < 4 ? l->s_wall[static_cast<int>(at[i])] : l->u_wall[static_cast<int>(at[i])];
        if (wall < 0 || w < wall) wall = w;
    }
    return Best{nearest, wall};
}

#endif  // HOVERPAD_X86_KERNELS

using Kernel = Best (*)(const WallLanes*, const Ray&);

// A kernel without and with the test d > above.
struct KernelSet {
    Kernel of[2];
};

constexpr KernelSet portable_kernels{{portable_kernel, portable_kernel}};
#ifdef HOVERPAD_X86_KERNELS
constexpr KernelSet sse2_kernels{{sse2_kernel<false>, sse2_kernel<true>}};
constexpr KernelSet avx2_kernels{{avx2_kernel<false>, avx2_kernel<true>}};
#endif

const KernelSet* kernels_of(RayKernel kernel) {
#ifdef HOVERPAD_X86_KERNELS
    if (kernel == RayKernel::avx2 && ray_kernel_available(RayKernel::avx2)) return &avx2_kernels;
    if (kernel == RayKernel::sse2) return &sse2_kernels;
#else
    (void)kernel;
#endif
    return &portable_kernels;
}

// All finite: v - v is 0 for a finite v and NaN otherwise.
bool all_finite(double a, double b, double c, double d, double e, double f, double g) {
    return ((a - a) + (b - b) + (c - c) + (d - d) + (e - e) + (f - f) + (g - g)) == 0.0;
}

// The side split's margin, 2^-20: what rounding can move check_intersect's
// crossing past the origin's x, for a ray with this line and walls within
// reach of 0, must stay below it (with room to spare) for the ray to take
// the side's walls. From the rounding of mr * xh, of + br, of - y and of
// br itself: the crossing's hy - y is mr * (xh - x) to within
// 2^-52 (|mr| (reach + 1 + |x|) + |br| + |y|) + subnormal dust, and xh is
// within a wall's x span to within 2^-51 of its extent (t in [0, 1]); the
// upright walls' yh - y keeps the sign of (x1 - x) * dy / dx once that is
// above 2^-52 |y|. Everything stays finite below 2^500.
bool side_is_safe(const WallSides* s, const Ray& r) {
    const double reach = s->batch->reach;
    if (!(reach >= 0.0)) return false;
    double amr = std::fabs(r.mr);
    if (!(amr >= 0x1p-500 && std::fabs(r.dy) >= 0x1p-500)) return false;
    if (!(amr <= far_reach && std::fabs(r.br) <= far_reach && std::fabs(r.x) <= far_reach &&
          std::fabs(r.y) <= far_reach))
        return false;
    // 2^-45 (reach + 2 + |x| + (|br| + |y| + 1) / |mr|) <= 2^-21, with a
    // factor 2 for the rounding of this sum itself.
    return reach + 2.0 + std::fabs(r.x) + (std::fabs(r.br) + std::fabs(r.y) + 1.0) / amr <= 0x1p24;
}

Best search(const KernelSet* kernels, const WallBatch* batch, const WallSides* sides, const Ray& given) {
    Ray r = given;
    if (-0.001 <= r.dx && r.dx <= 0.001) {
        if (!all_finite(r.x, r.y, r.dx, r.dy, r.start, 0.0, 0.0)) return wall_by_wall(batch, r);
        return upright_ray(batch, r);
    }
    r.mr = r.dy / r.dx;
    r.br = r.y - r.mr * r.x;
    if (!all_finite(r.x, r.y, r.dx, r.dy, r.start, r.mr, r.br)) return wall_by_wall(batch, r);

    const WallLanes* lanes = &batch->lanes;
    if (sides && side_is_safe(sides, r)) lanes = r.dx > 0 ? &sides->right : &sides->left;
    Best best = kernels->of[0](lanes, r);
    // Nothing at or below `above` was met: the test would have kept all.
    if (best.wall >= 0 && !(best.d > r.above)) best = kernels->of[1](lanes, r);
    return parallel_walls(batch, r, best);
}

// The walls of all that a ray on this side may meet: every wall except
// those wholly beyond the origin's x on the other side by more than
// 2 (2^-20 + 2^-51 |extent|) as computed here; the exact gap is then more
// than the margin plus the slack of the t test.
void keep_side(const WallBatch* b, double x, bool right, WallLanes* side) {
    const WallLanes& all = b->lanes;
    side->sloped = side->upright = 0;
    auto wholly_behind = [&](double low, double high, double extent) {
        if (b->reach < 0.0) return false;
        double gap = right ? x - high : low - x;
        return gap > 2.0 * (0x1p-20 + 0x1p-51 * std::fabs(extent) + 0x1p-1000);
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

const KernelSet* const chosen_kernels = kernels_of(chosen_ray_kernel());

BatchHit result(const Best& best, double start) { return BatchHit{best.wall < 0 ? start : best.d, best.wall}; }

}  // namespace

void refresh_wall_batch(WallBatch* batch, const Wall* walls, int count) {
    if (count < 0) count = 0;
    if (count > wall_batch_capacity) count = wall_batch_capacity;
    if (batch->built && batch->count == count &&
        (count == 0 || std::memcmp(batch->walls, walls, sizeof(Wall) * static_cast<std::size_t>(count)) == 0))
        return;
    build_batch(batch, walls, count);
}

void split_wall_batch(const WallBatch* batch, double x, WallSides* sides) {
    sides->batch = batch;
    sides->x = x;
    keep_side(batch, x, true, &sides->right);
    keep_side(batch, x, false, &sides->left);
}

bool ray_kernel_available(RayKernel kernel) {
    switch (kernel) {
    case RayKernel::portable: return true;
#ifdef HOVERPAD_X86_KERNELS
    case RayKernel::sse2: return true;
    case RayKernel::avx2:
        __builtin_cpu_init();   // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2");
#else
    case RayKernel::sse2:
    case RayKernel::avx2: return false;
#endif
    }
    return false;
}

RayKernel chosen_ray_kernel() {
    static const RayKernel chosen = ray_kernel_available(RayKernel::avx2)   ? RayKernel::avx2
                                    : ray_kernel_available(RayKernel::sse2) ? RayKernel::sse2
                                                                            : RayKernel::portable;
    return chosen;
}

const char* ray_kernel_name(RayKernel kernel) {
    switch (kernel) {
    case RayKernel::portable: return "portable";
    case RayKernel::sse2: return "sse2";
    case RayKernel::avx2: return "avx2";
    }
    return "?";
}

BatchHit nearest_in_batch_with(RayKernel kernel, const WallBatch* batch, double x, double y, double dx,
                               double dy, double above, double start) {
    return result(search(kernels_of(kernel), batch, nullptr, Ray{x, y, dx, dy, 0.0, 0.0, above, start}), start);
}

BatchHit nearest_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above,
                          double start) {
    return result(search(chosen_kernels, batch, nullptr, Ray{x, y, dx, dy, 0.0, 0.0, above, start}), start);
}

BatchHit nearest_by_side_with(RayKernel kernel, const WallSides* sides, double y, double dx, double dy,
                              double above, double start) {
    Ray r{sides->x, y, dx, dy, 0.0, 0.0, above, start};
    return result(search(kernels_of(kernel), sides->batch, sides, r), start);
}

BatchHit nearest_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start) {
    Ray r{sides->x, y, dx, dy, 0.0, 0.0, above, start};
    return result(search(chosen_kernels, sides->batch, sides, r), start);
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
    check_intersect(x, y, dx, dy, const_cast<Wall*>(&w), &hit);
    return hit;
}
