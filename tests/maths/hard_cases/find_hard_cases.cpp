// Finds arguments near the game's whose exact sine, cosine or arc cosine
// lies very close to a rounding midpoint (halfway between two doubles): runs
// of consecutive doubles from the game's angles (and sprite cosines) are
// scanned with the fast paths' double-double values, and every candidate is
// measured again with MPFR at 320 bits. Prints the arguments closer than
// LIMIT ulps (default 1e-6) as C initialisers with their distances, for
// tests/maths/hard_cases.inc and hard_cases_acos.inc.
// usage: find_hard_cases sin|acos [RUN_LENGTH] [LIMIT]
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "maths/trig_bounds.h"

namespace {

// How far hi + lo is from the nearest midpoint, in ulps of the result
// (a filter only: ignores the smaller ulp below a power of two).
double midpoint_distance(double hi, double lo) {
    double s = hi + lo;   // the fast values are not normalised
    lo = lo - (s - hi);
    hi = s;
    double ulp = std::ldexp(1.0, std::ilogb(hi) - 52);
    return std::fabs(std::fabs(lo) / ulp - 0.5);
}

double exact_midpoint_distance(int fn, double x) {
    mpfr_t in, v;
    mpfr_init2(v, 320);
    mpfr_init2(in, 53);
    mpfr_set_d(in, x, MPFR_RNDN);
    if (fn == 0) mpfr_sin(v, in, MPFR_RNDN);
    else if (fn == 1) mpfr_cos(v, in, MPFR_RNDN);
    else mpfr_acos(v, in, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    long e;
    mpfr_get_d_2exp(&e, v, MPFR_RNDZ);   // v = m 2^e, m in [0.5, 1)
    mpfr_mul_2si(v, v, 53 - e, MPFR_RNDN);   // in ulps
    mpfr_frac(v, v, MPFR_RNDN);
    mpfr_sub_d(v, v, 0.5, MPFR_RNDN);
    double d = std::fabs(mpfr_get_d(v, MPFR_RNDN));
    mpfr_clears(in, v, static_cast<mpfr_ptr>(nullptr));
    return d;
}

void report(int fn, double x, double limit) {
    double d = exact_midpoint_distance(fn, x);
    static const char* names[] = {"sin", "cos", "acos"};
    if (d < limit) std::printf("    %a,   // %s, %.2g ulp from a midpoint\n", x, names[fn], d);
}

}   // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: find_hard_cases sin|acos [RUN_LENGTH] [LIMIT]\n");
        return 2;
    }
    bool acos = std::strcmp(argv[1], "acos") == 0;
    long run = argc > 2 ? std::atol(argv[2]) : 1L << 20;
    double limit = argc > 3 ? std::atof(argv[3]) : 1e-6;
    const double filter = 1.0 / 4096;   // the fast values are good to 2^-17 ulp
    if (!acos) {
        // From every 7.5 degrees of heading, and one ray of each.
        for (int step = 0; step < 48; ++step) {
            double h = step * 7.5;
            for (double x0 : {h * 0.017453, ((step % 32 - 16) * 10 * 0.2 + h) * 0.017453}) {
                double x = std::fabs(x0);
                if (x < 0x1p-20) continue;
                for (long n = 0; n < run; ++n, x = std::nextafter(x, 1e9)) {
                    BoundedValue s, c;
                    fast_sin_cos_bounded(x, &s, &c);
                    if (midpoint_distance(s.hi, s.lo) < filter) report(0, x, limit);
                    if (midpoint_distance(c.hi, c.lo) < filter) report(1, x, limit);
                }
            }
        }
    } else {
        for (int step = 1; step <= 60; ++step) {
            double x = 0.1 + step * 0.015;
            if (x >= 1.0) x = 0.999999;
            for (long n = 0; n < run && x < 1.0; ++n, x = std::nextafter(x, 2.0)) {
                BoundedValue a = fast_acos_bounded(x);
                if (midpoint_distance(a.hi, a.lo) < filter) report(2, x, limit);
            }
        }
    }
    return 0;
}
