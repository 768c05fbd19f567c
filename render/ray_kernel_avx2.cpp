// The AVX2 kernel: four lanes, four walls at a time. Its parts are each
// compiled for AVX2 (a lambda would not be), so the rest of the program
// runs on processors without it.
#include "render/ray_kernel.h"

#ifdef HOVERPAD_X86_KERNELS
#include <immintrin.h>

// Finds a ray's nearest wall crossing by holding four running minima of squared distance for the
// sloped walls and four more for the upright ones. avx2_search spreads the ray's values into
// vectors once, avx2_walls steps through each list, and the sloped or upright step works out d and
// a mask of failed tests, which avx2_keep merges. best and lane pass by reference through every
// step, so each lane meets its walls in list order.
#define HOVERPAD_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

struct Avx2Ray {
    __m256d x, y, dx, dy, mr, negative_mr, negative_x, br, above, zero, one;
};

// The in-front test fails: not (hy - y) * dy >= 0, NaN included.
HOVERPAD_AVX2 __m256d avx2_front_fails(__m256d fy, const Avx2Ray& c) {
    return _mm256_cmp_pd(_mm256_mul_pd(fy, c.dy), c.zero, _CMP_NGE_UQ);
}

// fails is all ones in a lane whose wall is rejected and zero elsewhere, so the OR leaves a
// passing d unchanged. A d equal to best is not kept: the earlier wall stays.
template <bool Above>
HOVERPAD_AVX2 void avx2_keep(__m256d& best, __m256d& lane, __m256d d, __m256d fails, const double* position,
                             const Avx2Ray& c) {
    if (Above) fails = _mm256_or_pd(fails, _mm256_cmp_pd(d, c.above, _CMP_NGT_UQ));
    d = _mm256_or_pd(d, fails);
    // This comparison must come before best is updated; afterwards no d could be below it and lane
    // would never change.
    __m256d nearer = _mm256_cmp_pd(d, best, _CMP_LT_OQ);
    // Operand order matters: when either operand is NaN the instruction returns the second, here
    // best.
    best = _mm256_min_pd(d, best);
    lane = _mm256_blendv_pd(lane, _mm256_load_pd(position), nearer);
}

// a - b is computed as a + (-b) where that saves a load: IEEE arithmetic
// makes them the same operation.
template <bool Above>
HOVERPAD_AVX2 void avx2_sloped(const WallLanes* l, int k, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    // With mr 1, br 0 and the origin at (0, 0), a wall of slope -1, intercept 4, s_x1 0 and
    // s_extent 4 gives xh = -4 / -2 = 2, t = 0.5, fx = fy = 2 and d = 8.
    __m256d xh = _mm256_div_pd(_mm256_sub_pd(c.br, _mm256_load_pd(l->s_intercept.data() + k)),
                               _mm256_add_pd(c.negative_mr, _mm256_load_pd(l->s_slope.data() + k)));
    __m256d t =
        _mm256_div_pd(_mm256_sub_pd(xh, _mm256_load_pd(l->s_x1.data() + k)), _mm256_load_pd(l->s_extent.data() + k));
    __m256d fy = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(c.mr, xh), c.br), c.y);
    __m256d fx = _mm256_sub_pd(xh, c.x);
    __m256d d = _mm256_add_pd(_mm256_mul_pd(fx, fx), _mm256_mul_pd(fy, fy));
    // A wall parallel to the ray has divided by zero. An infinite xh fails the range test on t; a
    // NaN slips through both ordered comparisons and is stopped by the front test.
    __m256d fails =
        _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(t, c.zero, _CMP_LT_OQ), _mm256_cmp_pd(t, c.one, _CMP_GT_OQ)),
                     avx2_front_fails(fy, c));
    avx2_keep<Above>(best, lane, d, fails, kernel_position.at + k, c);
}

template <bool Above>
HOVERPAD_AVX2 void avx2_upright(const WallLanes* l, int k, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    // u is the x distance to the wall, so it serves for d as well. From (1, 1) with dx 2 and dy 1,
    // a wall at x = 5 gives u = 4, yh = 3, fy = 2 and d = 20.
    __m256d u = _mm256_add_pd(c.negative_x, _mm256_load_pd(l->u_x1.data() + k));
    __m256d yh = _mm256_add_pd(_mm256_div_pd(_mm256_mul_pd(u, c.dy), c.dx), c.y);
    __m256d fy = _mm256_sub_pd(yh, c.y);
    __m256d d = _mm256_add_pd(_mm256_mul_pd(u, u), _mm256_mul_pd(fy, fy));
    __m256d fails = _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(yh, _mm256_load_pd(l->u_low.data() + k), _CMP_NGE_UQ),
                                              _mm256_cmp_pd(yh, _mm256_load_pd(l->u_high.data() + k), _CMP_NLE_UQ)),
                                 avx2_front_fails(fy, c));
    avx2_keep<Above>(best, lane, d, fails, kernel_position.at + k, c);
}

// One kind of walls, sixteen a round while they last, then the last eight
// (the lanes come in eights).
template <bool Above, bool Sloped>
HOVERPAD_AVX2 void avx2_four(const WallLanes* l, int k, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    if constexpr (Sloped) avx2_sloped<Above>(l, k, c, best, lane);
    else avx2_upright<Above>(l, k, c, best, lane);
}

template <bool Above, bool Sloped>
HOVERPAD_AVX2 void avx2_walls(const WallLanes* l, int lanes, const Avx2Ray& c, __m256d& best, __m256d& lane) {
    int k = 0;
    for (; k + 16 <= lanes; k += 16) {
        avx2_four<Above, Sloped>(l, k, c, best, lane);
        avx2_four<Above, Sloped>(l, k + 4, c, best, lane);
        avx2_four<Above, Sloped>(l, k + 8, c, best, lane);
        avx2_four<Above, Sloped>(l, k + 12, c, best, lane);
    }
    // With 24 lanes, one full round leaves k at 16 and this takes 16 to 23; with 32 nothing is
    // left.
    if (k < lanes) {
        avx2_four<Above, Sloped>(l, k, c, best, lane);
        avx2_four<Above, Sloped>(l, k + 4, c, best, lane);
    }
}

template <bool Above>
__attribute__((target("avx2"))) BatchHit avx2_search(const WallLanes* l, const KernelRay& r) {
    const Avx2Ray c{_mm256_set1_pd(r.x),     _mm256_set1_pd(r.y),   _mm256_set1_pd(r.dx), _mm256_set1_pd(r.dy),
                    _mm256_set1_pd(r.mr),    _mm256_set1_pd(-r.mr), _mm256_set1_pd(-r.x), _mm256_set1_pd(r.br),
                    _mm256_set1_pd(r.above), _mm256_setzero_pd(),   _mm256_set1_pd(1.0)};
    __m256d best = _mm256_set1_pd(r.start), lane = _mm256_set1_pd(-1.0);
    avx2_walls<Above, true>(l, l->sloped_lanes, c, best, lane);
    // The upright walls need accumulators of their own, because their positions index u_wall and
    // not s_wall.
    __m256d ubest = _mm256_set1_pd(r.start), ulane = _mm256_set1_pd(-1.0);
    avx2_walls<Above, false>(l, l->upright_lanes, c, ubest, ulane);
    KernelLanes lanes;
    _mm256_store_pd(lanes.d, best);
    _mm256_store_pd(lanes.d + 4, ubest);
    _mm256_store_pd(lanes.at, lane);
    _mm256_store_pd(lanes.at + 4, ulane);
    return kernel_winner<4>(lanes, l, r.start);
}

}   // namespace

extern const Kernel avx2_kernel = {avx2_search<false>, avx2_search<true>};

#endif   // HOVERPAD_X86_KERNELS
