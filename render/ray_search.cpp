// The ray search: which rays go where (the band, the parallel walls, rays
// that are not finite, the side split) and the kernel that does the rest.
#include "render/ray_search.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "render/intersect.h"
#include "render/ray_kernel.h"
#include "render/wall_by_wall.h"

namespace {

// Of two candidates, each none (wall -1, d start) or a kept d, the smaller
// d; on a tie the lower-numbered wall, as the loop in wall order keeps it.
BatchHit nearer(BatchHit a, BatchHit b) {
    if (b.wall < 0) return a;
    if (a.wall < 0) return b;
    if (b.nearest < a.nearest || (b.nearest == a.nearest && b.wall < a.wall)) return b;
    return a;
}

// The loop itself, for the reference and for the rays the kernels leave to it.
BatchHit wall_by_wall(const WallBatch* b, const KernelRay& r) {
    RayHit hit = nearest_wall_by_wall(b->walls.data(), b->count, r.x, r.y, r.dx, r.dy, r.above, r.start);
    return BatchHit{hit.nearest, hit.wall};
}

BatchHit one_wall(const WallBatch* b, const KernelRay& r, int j, BatchHit best) {
    Point scratch{0.0, 0.0};
    double d = check_intersect(r.x, r.y, r.dx, r.dy, &b->walls[j], &scratch);
    if (d > r.above && d < r.start) best = nearer(best, BatchHit{d, j});
    return best;
}

// The sloped walls with slope == mr: check_intersect's own parallel case
// (a miss, or on the wall's line the nearer end point, even behind the
// origin). The kernels' lanes never keep these walls: with the slopes
// equal, slope - mr is 0, so xh is infinite (then t is out of [0, 1], or d
// infinite or NaN) or, on the line, NaN.
BatchHit parallel_walls(const WallBatch* b, const KernelRay& r, BatchHit best) {
    for_each_of_slope(b->slopes, r.mr, [&](int j) { best = one_wall(b, r, j, best); });
    return best;
}

// A ray in the 0.001 band, the line x = x: check_intersect's first two
// cases. Upright walls hit only when x1 == x, which is rare: those go to
// check_intersect itself; sloped walls are worked out here as it does.
BatchHit upright_ray(const WallBatch* b, const KernelRay& r) {
    const WallLanes& l = b->lanes;
    BatchHit best{r.start, -1};
    const double x0 = (r.x - r.x) * (r.x - r.x);   // the hit's x is the ray's
    for (int k = 0; k < l.sloped; ++k) {
        if (!(b->s_x_low[k] <= r.x && r.x <= b->s_x_high[k])) continue;
        double fy = l.s_slope[k] * r.x + l.s_intercept[k] - r.y;
        double d = x0 + fy * fy;
        if (fy * r.dy >= 0 && d > r.above && d < best.nearest) best = {d, l.s_wall[k]};
    }
    for (int k = 0; k < l.upright; ++k)
        if (l.u_x1[k] == r.x) best = one_wall(b, r, l.u_wall[k], best);
    return best;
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
bool side_is_safe(const WallSides* s, const KernelRay& r) {
    const double reach = s->batch->reach;
    if (!(reach >= 0.0)) return false;
    double amr = std::fabs(r.mr);
    if (!(amr >= 0x1p-500 && std::fabs(r.dy) >= 0x1p-500)) return false;
    if (!(amr <= wall_batch_far && std::fabs(r.br) <= wall_batch_far && std::fabs(r.x) <= wall_batch_far &&
          std::fabs(r.y) <= wall_batch_far))
        return false;
    // 2^-45 (reach + 2 + |x| + (|br| + |y| + 1) / |mr|) <= 2^-21, with a
    // factor 2 for the rounding of this sum itself.
    return reach + 2.0 + std::fabs(r.x) + (std::fabs(r.br) + std::fabs(r.y) + 1.0) / amr <= 0x1p24;
}

// The kernel of each name; null for the reference, which is no kernel but
// the loop itself.
RayKernel fastest_ray_kernel();

const Kernel* kernel_of(RayKernel kernel) {
    switch (kernel) {
    case RayKernel::automatic:
    case RayKernel::grid: return kernel_of(fastest_ray_kernel());
    case RayKernel::reference: return nullptr;
    case RayKernel::portable: return &portable_kernel;
#ifdef HOVERPAD_SSE2_KERNEL
    case RayKernel::sse2: return &sse2_kernel;
#else
    case RayKernel::sse2: break;
#endif
#ifdef HOVERPAD_X86_KERNELS
    case RayKernel::avx2: return &avx2_kernel;
#else
    case RayKernel::avx2: break;
#endif
    }
    return &portable_kernel;
}

BatchHit search(RayKernel which, const WallBatch* batch, const WallSides* sides, double x, double y, double dx,
                double dy, double above, double start) {
    KernelRay r{x, y, dx, dy, 0.0, 0.0, above, start};
    const Kernel* kernel = kernel_of(which);
    if (!kernel) return wall_by_wall(batch, r);
    if (-0.001 <= r.dx && r.dx <= 0.001) {
        if (!all_finite(r.x, r.y, r.dx, r.dy, r.start, 0.0, 0.0)) return wall_by_wall(batch, r);
        return upright_ray(batch, r);
    }
    r.mr = r.dy / r.dx;
    r.br = r.y - r.mr * r.x;
    if (!all_finite(r.x, r.y, r.dx, r.dy, r.start, r.mr, r.br)) return wall_by_wall(batch, r);

    const WallLanes* lanes = &batch->lanes;
    if (sides && side_is_safe(sides, r)) lanes = r.dx > 0 ? &sides->right : &sides->left;
    BatchHit best = kernel->without_above(lanes, r);
    // Nothing at or below `above` was met: the test would have kept all.
    if (best.wall >= 0 && !(best.nearest > r.above)) best = kernel->with_above(lanes, r);
    return parallel_walls(batch, r, best);
}

RayKernel fastest_ray_kernel() {
    return ray_kernel_available(RayKernel::avx2)   ? RayKernel::avx2
           : ray_kernel_available(RayKernel::sse2) ? RayKernel::sse2
                                                   : RayKernel::portable;
}

RayKernel game_kernel = RayKernel::automatic;

RayHit with_hit_point(const WallBatch* batch, BatchHit found, double x, double y, double dx, double dy) {
    RayHit best = {found.nearest, found.wall, {0.0, 0.0}};
    if (found.wall >= 0) best.hit = batch_hit_point(batch, x, y, dx, dy, found.wall);
    return best;
}

}   // namespace

bool ray_kernel_available(RayKernel kernel) {
    switch (kernel) {
    case RayKernel::automatic:
    case RayKernel::grid:
    case RayKernel::reference:
    case RayKernel::portable: return true;
#ifdef HOVERPAD_SSE2_KERNEL
    case RayKernel::sse2: return true;
#else
    case RayKernel::sse2: return false;
#endif
#ifdef HOVERPAD_X86_KERNELS
    case RayKernel::avx2:
        __builtin_cpu_init();   // may run before the constructors that would do it
        return __builtin_cpu_supports("avx2");
#else
    case RayKernel::avx2: return false;
#endif
    }
    return false;
}

const char* ray_kernel_name(RayKernel kernel) {
    switch (kernel) {
    case RayKernel::automatic: return "auto";
    case RayKernel::grid: return "grid";
    case RayKernel::reference: return "reference";
    case RayKernel::portable: return "portable";
    case RayKernel::sse2: return "sse2";
    case RayKernel::avx2: return "avx2";
    }
    return "?";
}

RayKernel chosen_ray_kernel() { return game_kernel; }

void choose_ray_kernel(RayKernel kernel) {
    if (ray_kernel_available(kernel)) game_kernel = kernel;
}

const char* choose_ray_kernel_from_environment() {
    static std::string message;
    const char* value = std::getenv("HOVERPAD_RAY_KERNEL");
    if (!value || !*value) return nullptr;
    for (RayKernel k : ray_kernels) {
        if (std::strcmp(value, ray_kernel_name(k)) != 0) continue;
        if (!ray_kernel_available(k)) {
            message = "HOVERPAD_RAY_KERNEL=" + std::string(value) + ": this processor does not run it; it runs";
            for (RayKernel other : ray_kernels)
                if (ray_kernel_available(other)) message += std::string(" ") + ray_kernel_name(other);
            return message.c_str();
        }
        choose_ray_kernel(k);
        return nullptr;
    }
    message = "HOVERPAD_RAY_KERNEL=" + std::string(value) +
              ": no such ray kernel (auto, grid, reference, portable, sse2 or avx2)";
    return message.c_str();
}

BatchHit nearest_in_batch_with(RayKernel kernel, const WallBatch* batch, double x, double y, double dx, double dy,
                               double above, double start) {
    return search(kernel, batch, nullptr, x, y, dx, dy, above, start);
}

BatchHit nearest_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above,
                          double start) {
    return search(game_kernel, batch, nullptr, x, y, dx, dy, above, start);
}

BatchHit nearest_by_side_with(RayKernel kernel, const WallSides* sides, double y, double dx, double dy, double above,
                              double start) {
    return search(kernel, sides->batch, sides, sides->x, y, dx, dy, above, start);
}

BatchHit nearest_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start) {
    return search(game_kernel, sides->batch, sides, sides->x, y, dx, dy, above, start);
}

RayHit nearest_hit_in_batch(const WallBatch* batch, double x, double y, double dx, double dy, double above,
                            double start) {
    return with_hit_point(batch, nearest_in_batch(batch, x, y, dx, dy, above, start), x, y, dx, dy);
}

RayHit nearest_hit_by_side(const WallSides* sides, double y, double dx, double dy, double above, double start) {
    return with_hit_point(sides->batch, nearest_by_side(sides, y, dx, dy, above, start), sides->x, y, dx, dy);
}
