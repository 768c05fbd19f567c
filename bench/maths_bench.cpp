// The correctly rounded functions alone, on the game's own arguments: the
// sine and cosine of the 320 ray angles of a frame (both at once, as the
// view step asks, and each alone), the sprite's arc cosine, and the exact
// evaluation that decides the rare cases the fast path leaves open.
#include <benchmark/benchmark.h>

#include "maths/exact_trig.h"
#include "maths/trig.h"

namespace {

// The angles of one frame's rays at a heading, times 0.017453.
struct Rays {
    double angle[320];
    explicit Rays(double heading) {
        for (int i = -160; i <= 159; ++i) angle[i + 160] = (i * 0.2 + heading) * 0.017453;
    }
};

void frame_sincos(benchmark::State& state) {
    Rays rays(123.4);
    for (auto _ : state)
        for (double a : rays.angle) {
            double s, c;
            cr_sincos(a, &s, &c);
            benchmark::DoNotOptimize(s);
            benchmark::DoNotOptimize(c);
        }
    state.SetItemsProcessed(state.iterations() * 320);
}

void frame_sin_then_cos(benchmark::State& state) {
    Rays rays(123.4);
    for (auto _ : state)
        for (double a : rays.angle) {
            benchmark::DoNotOptimize(cr_sin(a));
            benchmark::DoNotOptimize(cr_cos(a));
        }
    state.SetItemsProcessed(state.iterations() * 320);
}

// One function on arguments stepping through [from, to).
void stepping(benchmark::State& state, double (*f)(double), double from, double to) {
    double x = from;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(x));
        x = x < to ? x + 0.0123 : from;
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(frame_sincos)->Name("trig/320_rays/sincos");
BENCHMARK(frame_sin_then_cos)->Name("trig/320_rays/sin_and_cos");
BENCHMARK_CAPTURE(stepping, acos, cr_acos, 0.1, 0.999)->Name("trig/acos");
BENCHMARK_CAPTURE(stepping, exact_sin, exact_sin, 0.5, 6.0)->Name("trig/exact_sin");

}   // namespace
