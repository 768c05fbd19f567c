// The portable kernel: one lane, one wall at a time.
#include "render/ray_kernel.h"

namespace {

// Finds the nearest crossing with scalar arithmetic, one candidate after another. portable_search
// walks the sloped list and then the upright one, each with its own best and at, and kernel_winner
// compares the two results. Because a candidate must be strictly nearer to replace best, the first
// of several equal walls stays.
template <bool Above>
void portable_keep(double& best, double& at, double d, bool passes, int k, const KernelRay& r) {
    if (Above) passes = passes && d > r.above;
    if (passes && d < best) {
        best = d;
        at = k;
    }
}

template <bool Above>
void portable_sloped(const WallLanes* l, int k, const KernelRay& r, double& best, double& at) {
    double xh = (r.br - l->s_intercept[k]) / (l->s_slope[k] - r.mr);
    double t = (xh - l->s_x1[k]) / l->s_extent[k];
    double fy = (r.mr * xh + r.br) - r.y;
    double fx = xh - r.x;
    double d = fx * fx + fy * fy;
    // The negated range test lets a NaN t through, but fy is then NaN too and fails the comparison
    // with 0.
    portable_keep<Above>(best, at, d, !(t < 0 || t > 1) && fy * r.dy >= 0, k, r);
}

template <bool Above>
void portable_upright(const WallLanes* l, int k, const KernelRay& r, double& best, double& at) {
    double u = l->u_x1[k] - r.x;
    double yh = (u * r.dy) / r.dx + r.y;
    double fy = yh - r.y;
    double d = u * u + fy * fy;
    portable_keep<Above>(best, at, d, l->u_low[k] <= yh && yh <= l->u_high[k] && fy * r.dy >= 0, k, r);
}

// One kind of walls, one a round (the lanes past the last wall are left out).
template <bool Above, bool Sloped>
void portable_walls(const WallLanes* l, int walls, const KernelRay& r, double& best, double& at) {
    for (int k = 0; k < walls; ++k) {
        if constexpr (Sloped) portable_sloped<Above>(l, k, r, best, at);
        else portable_upright<Above>(l, k, r, best, at);
    }
}

template <bool Above>
BatchHit portable_search(const WallLanes* l, const KernelRay& r) {
    // The entries not listed become zero; kernel_winner<1> reads only 0 and 1.
    KernelLanes lanes{{r.start, r.start}, {-1.0, -1.0}};
    portable_walls<Above, true>(l, l->sloped, r, lanes.d[0], lanes.at[0]);
    portable_walls<Above, false>(l, l->upright, r, lanes.d[1], lanes.at[1]);
    return kernel_winner<1>(lanes, l, r.start);
}

}   // namespace

extern const Kernel portable_kernel = {portable_search<false>, portable_search<true>};
// The constructor fills this during start-up, so the AVX2 kernel must not run from another file's
// static initialiser, where the positions could still be zero.
const KernelPositions kernel_position;
