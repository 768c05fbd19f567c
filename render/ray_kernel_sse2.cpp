// The SSE2 kernel: two lanes, two walls at a time.
#include "render/ray_kernel.h"

#ifdef HOVERPAD_SSE2_KERNEL
#include <emmintrin.h>

namespace {

// One ray's values, each repeated in both lanes, so the wall loops need no set-up of their own.
// sse2_search fills it by position, so a change in field order must be made there too.
struct Sse2Ray {
    __m128d x, y, dx, dy, mr, negative_mr, negative_x, br, above, zero, one;
};

// The in-front test fails: not (hy - y) * dy >= 0, NaN included.
inline __m128d sse2_front_fails(__m128d fy, const Sse2Ray& c) { return _mm_cmpnge_pd(_mm_mul_pd(fy, c.dy), c.zero); }

// Folds two walls into the running best. fails has all bits set where a wall is out; or-ing that
// into d makes it NaN, which loses both the compare and the minimum.
template <bool Above>
inline void sse2_keep(__m128d& best, __m128d& lane, __m128d d, __m128d fails, const double* position,
                      const Sse2Ray& c) {
    if (Above) fails = _mm_or_pd(fails, _mm_cmpngt_pd(d, c.above));
    d = _mm_or_pd(d, fails);
    // Strictly less, so of equal distances in one lane the position met first stays.
    __m128d nearer = _mm_cmplt_pd(d, best);
    // The minimum returns its second operand when either is NaN, so best must come second;
    // swapped, a failed wall would wipe out the best so far.
    best = _mm_min_pd(d, best);
    lane = _mm_or_pd(_mm_and_pd(nearer, _mm_load_pd(position)), _mm_andnot_pd(nearer, lane));
}

// a - b is computed as a + (-b) where that saves a load: IEEE arithmetic
// makes them the same operation.
template <bool Above>
inline void sse2_sloped(const WallLanes* l, int k, const Sse2Ray& c, __m128d& best, __m128d& lane) {
    // Where the two lines meet: a ray y = x (mr 1, br 0) and a wall y = 4 - x give xh = (0 - 4) /
    // (-1 - 1) = 2.
    __m128d xh = _mm_div_pd(_mm_sub_pd(c.br, _mm_load_pd(l->s_intercept.data() + k)),
                            _mm_add_pd(c.negative_mr, _mm_load_pd(l->s_slope.data() + k)));
    __m128d t = _mm_div_pd(_mm_sub_pd(xh, _mm_load_pd(l->s_x1.data() + k)), _mm_load_pd(l->s_extent.data() + k));
    __m128d fy = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(c.mr, xh), c.br), c.y);
    __m128d fx = _mm_sub_pd(xh, c.x);
    __m128d d = _mm_add_pd(_mm_mul_pd(fx, fx), _mm_mul_pd(fy, fy));
    // A NaN xh slips through both range compares, but it makes fy NaN too, and the in-front test
    // then fails it.
    __m128d fails = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(t, c.zero), _mm_cmpgt_pd(t, c.one)), sse2_front_fails(fy, c));
    sse2_keep<Above>(best, lane, d, fails, kernel_position.at + k, c);
}

template <bool Above>
inline void sse2_upright(const WallLanes* l, int k, const Sse2Ray& c, __m128d& best, __m128d& lane) {
    // From the origin with dx 1 and dy 2, a wall at x1 = 3 gives u 3, yh 6 and d 9 + 36 = 45.
    __m128d u = _mm_add_pd(c.negative_x, _mm_load_pd(l->u_x1.data() + k));
    __m128d yh = _mm_add_pd(_mm_div_pd(_mm_mul_pd(u, c.dy), c.dx), c.y);
    __m128d fy = _mm_sub_pd(yh, c.y);
    __m128d d = _mm_add_pd(_mm_mul_pd(u, u), _mm_mul_pd(fy, fy));
    __m128d fails = _mm_or_pd(_mm_or_pd(_mm_cmpnge_pd(yh, _mm_load_pd(l->u_low.data() + k)),
                                        _mm_cmpnle_pd(yh, _mm_load_pd(l->u_high.data() + k))),
                              sse2_front_fails(fy, c));
    sse2_keep<Above>(best, lane, d, fails, kernel_position.at + k, c);
}

template <bool Above, bool Sloped>
inline void sse2_two(const WallLanes* l, int k, const Sse2Ray& c, __m128d& best, __m128d& lane) {
    if constexpr (Sloped) sse2_sloped<Above>(l, k, c, best, lane);
    else sse2_upright<Above>(l, k, c, best, lane);
}

// One kind of walls, four a round (the lanes come in eights).
template <bool Above, bool Sloped>
inline void sse2_walls(const WallLanes* l, int lanes, const Sse2Ray& c, __m128d& best, __m128d& lane) {
    for (int k = 0; k < lanes; k += 4) {
        sse2_two<Above, Sloped>(l, k, c, best, lane);
        sse2_two<Above, Sloped>(l, k + 2, c, best, lane);
    }
}

template <bool Above>
BatchHit sse2_search(const WallLanes* l, const KernelRay& r) {
    const Sse2Ray c{_mm_set1_pd(r.x),     _mm_set1_pd(r.y),   _mm_set1_pd(r.dx), _mm_set1_pd(r.dy),
                    _mm_set1_pd(r.mr),    _mm_set1_pd(-r.mr), _mm_set1_pd(-r.x), _mm_set1_pd(r.br),
                    _mm_set1_pd(r.above), _mm_setzero_pd(),   _mm_set1_pd(1.0)};
    __m128d best = _mm_set1_pd(r.start), lane = _mm_set1_pd(-1.0);
    sse2_walls<Above, true>(l, l->sloped_lanes, c, best, lane);
    // The upright walls start afresh from start and -1: their positions count from 0 again, so
    // mixed into the sloped lanes they could not be told apart.
    __m128d ubest = _mm_set1_pd(r.start), ulane = _mm_set1_pd(-1.0);
    sse2_walls<Above, false>(l, l->upright_lanes, c, ubest, ulane);
    KernelLanes lanes;
    _mm_store_pd(lanes.d, best);
    _mm_store_pd(lanes.d + 2, ubest);
    _mm_store_pd(lanes.at, lane);
    _mm_store_pd(lanes.at + 2, ulane);
    return kernel_winner<2>(lanes, l, r.start);
}

}   // namespace

// A const at namespace scope has internal linkage unless declared extern, and ray_search.cpp takes
// this object's address.
extern const Kernel sse2_kernel = {sse2_search<false>, sse2_search<true>};

#endif   // HOVERPAD_SSE2_KERNEL
