// The kernels of the ray search (render/ray_search.cpp picks one): a sloped
// ray against the sloped walls of a WallLanes (check_intersect's last case)
// and against its upright walls (its third), written out per wall as
// check_intersect computes them; the divisions by slope - mr, by x2 - x1
// and by dx stay divisions.
//
// Every kernel has one shape: each of its lanes keeps its own nearest in
// wall order, first over the sloped walls, then, in lanes of their own,
// over the upright ones; kernel_winner then picks the winner of all lanes.
// A SIMD lane that fails a test has its d made NaN (all bits set), which
// neither min nor < keeps: min(d, best) is d < best ? d : best, the loop's
// own test. Above = false leaves out the test d > above; the search runs
// the kernel again with it when the nearest found is not above it.
#pragma once

#include "render/ray_search.h"
#include "render/wall_batch.h"

#if defined(__x86_64__)
#define HOVERPAD_X86_KERNELS 1
#endif
// The SSE2 kernel runs in WebAssembly too: the compiler's SSE2 there is
// wasm SIMD, the same IEEE operations two lanes at a time.
#if defined(HOVERPAD_X86_KERNELS) || (defined(__wasm_simd128__) && defined(__SSE2__))
#define HOVERPAD_SSE2_KERNEL 1
#endif

// The per-ray values every kernel reads.
struct KernelRay {
    double x, y, dx, dy;
    double mr, br;   // the ray's line, as check_intersect computes it
    double above, start;   // d is kept when above < d < the nearest so far
};

// What the lanes of a kernel kept: lanes 0 to width - 1 over the sloped
// walls, width to 2 width - 1 over the upright ones; each its nearest d
// (start when it kept none) and the position in its list of the wall that
// gave it (-1 for none).
constexpr int kernel_widest = 4;
struct KernelLanes {
    alignas(32) double d[2 * kernel_widest];
    alignas(32) double at[2 * kernel_widest];
};

// Of the lanes, the smallest d below start; of the lanes holding it (mostly
// one), the lowest-numbered wall: the loop in wall order keeps that one.
// Inline, so that each kernel's copy is unrolled for its width.
template <int Width>
inline BatchHit kernel_winner(const KernelLanes& lanes, const WallLanes* l, double start) {
    static_assert(Width >= 1 && Width <= kernel_widest, "a kernel's lanes fit KernelLanes");
    double nearest = start;
#pragma GCC unroll 8
    for (int i = 0; i < 2 * Width; ++i) nearest = lanes.d[i] < nearest ? lanes.d[i] : nearest;
    if (!(nearest < start)) return BatchHit{start, -1};
    int wall = -1;
#pragma GCC unroll 8
    for (int i = 0; i < 2 * Width; ++i) {
        if (lanes.d[i] != nearest) continue;
        int k = static_cast<int>(lanes.at[i]);
        int w = i < Width ? l->s_wall[k] : l->u_wall[k];
        if (wall < 0 || w < wall) wall = w;
    }
    return BatchHit{nearest, wall};
}

// 0, 1, 2, ...: the lane positions, loaded a vector at a time. Filled as
// the program starts (ray_kernel_portable.cpp): as a constant the table
// would be 256 KB of every binary, the page's WebAssembly among them.
struct KernelPositions {
    alignas(32) double at[wall_batch_room];
    KernelPositions() {
        for (int k = 0; k < wall_batch_room; ++k) at[k] = k;
    }
};
extern const KernelPositions kernel_position;

// A kernel without and with the test d > above.
using KernelFunction = BatchHit (*)(const WallLanes*, const KernelRay&);
struct Kernel {
    KernelFunction without_above, with_above;
};
extern const Kernel portable_kernel;
#ifdef HOVERPAD_SSE2_KERNEL
extern const Kernel sse2_kernel;
#endif
#ifdef HOVERPAD_X86_KERNELS
extern const Kernel avx2_kernel;   // run it only where the processor has AVX2
#endif
