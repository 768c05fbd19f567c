// The reference for the maths tests: MPFR's correctly rounded sin, cos and
// acos in double's exponent range, and the exact value less a double-double
// (to 320 bits), for holding the fast paths' error bounds.
#pragma once
#include <mpfr.h>

enum class Fn { sin, cos, acos };

inline int mpfr_of(Fn f, mpfr_t out, const mpfr_t in) {
    switch (f) {
    case Fn::sin: return mpfr_sin(out, in, MPFR_RNDN);
    case Fn::cos: return mpfr_cos(out, in, MPFR_RNDN);
    default: return mpfr_acos(out, in, MPFR_RNDN);
    }
}

inline double mpfr_rounded(Fn f, double x) {
    static const bool range = [] {
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        return true;
    }();
    (void)range;
    mpfr_t in, out;
    mpfr_init2(in, 53);
    mpfr_init2(out, 53);
    mpfr_set_d(in, x, MPFR_RNDN);
    int t = mpfr_of(f, out, in);
    mpfr_subnormalize(out, t, MPFR_RNDN);
    double r = mpfr_get_d(out, MPFR_RNDN);
    mpfr_clear(in);
    mpfr_clear(out);
    return r;
}

// |f(x) - (hi + lo)|, rounded up to a double.
inline double mpfr_distance(Fn f, double x, double hi, double lo) {
    mpfr_t in, v, s;
    mpfr_init2(in, 53);
    mpfr_init2(v, 320);
    mpfr_init2(s, 320);
    mpfr_set_d(in, x, MPFR_RNDN);
    mpfr_of(f, v, in);
    mpfr_set_d(s, hi, MPFR_RNDN);
    mpfr_add_d(s, s, lo, MPFR_RNDN);   // exact at 320 bits
    mpfr_sub(v, v, s, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    double d = mpfr_get_d(v, MPFR_RNDU);
    mpfr_clears(in, v, s, static_cast<mpfr_ptr>(nullptr));
    return d;
}

// The double nearest k pi / n.
inline double mpfr_pi_times(int k, int n) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_si(v, v, k, MPFR_RNDN);
    mpfr_div_si(v, v, n, MPFR_RNDN);
    double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return d;
}

// |m pi / n - (a + b + c)| and |sin or cos (m pi / n) - (hi + lo)| to 320 bits.
inline double mpfr_against(mpfr_t v, double hi, double lo, double third = 0.0) {
    mpfr_sub_d(v, v, hi, MPFR_RNDN);
    mpfr_sub_d(v, v, lo, MPFR_RNDN);
    mpfr_sub_d(v, v, third, MPFR_RNDN);
    mpfr_abs(v, v, MPFR_RNDN);
    double d = mpfr_get_d(v, MPFR_RNDU);
    mpfr_clear(v);
    return d;
}

inline double mpfr_pi_fraction_distance(int m, int n, const double parts[3]) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_si(v, v, m, MPFR_RNDN);
    mpfr_div_si(v, v, n, MPFR_RNDN);
    return mpfr_against(v, parts[0], parts[1], parts[2]);
}

inline double mpfr_sin_cos_pi_distance(int m, int n, bool cosine, double hi, double lo) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_mul_si(v, v, m, MPFR_RNDN);
    mpfr_div_si(v, v, n, MPFR_RNDN);
    if (cosine) mpfr_cos(v, v, MPFR_RNDN);
    else mpfr_sin(v, v, MPFR_RNDN);
    return mpfr_against(v, hi, lo);
}
