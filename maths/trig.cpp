#include "maths/trig.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "maths/double_double.h"
#include "maths/exact_trig.h"
#include "maths/trig_bounds.h"

// Ziv's strategy: a fast evaluation in double-double arithmetic with a
// proven error bound; when both ends of the bound round to the same double
// that is the answer, otherwise (about once in 60,000 calls) the exact
// evaluation decides.

namespace {

const int asin_terms = 48;   // the tail past them is below 2^-106 of asin s, s <= 1/2

DoubleDouble minus(DoubleDouble v) { return {-v.hi, -v.lo}; }

struct Tables {
    struct Angle {
        DoubleDouble sin, cos;
        Halves sin_hi, cos_hi;   // split for the two-products
    } angle[256];   // of j pi / 128
    double pi_128[3];
    DoubleDouble pi, half_pi;
    DoubleDouble asin[asin_terms];

    Tables() {
        DoubleDouble s[65], c[65];
        for (int m = 0; m <= 32; ++m) {   // and sin, cos of (64 - m) pi/128 are cos, sin of m pi/128
            exact_sin_cos_pi_128(m, &s[m], &c[m]);
            s[64 - m] = c[m];
            c[64 - m] = s[m];
        }
        for (int j = 0; j < 256; ++j) {
            int m = j % 64;
            switch (j / 64) {
            case 0: angle[j] = {s[m], c[m], {}, {}}; break;
            case 1: angle[j] = {c[m], minus(s[m]), {}, {}}; break;
            case 2: angle[j] = {minus(s[m]), minus(c[m]), {}, {}}; break;
            default: angle[j] = {minus(c[m]), s[m], {}, {}}; break;
            }
            angle[j].sin_hi = halves(angle[j].sin.hi);
            angle[j].cos_hi = halves(angle[j].cos.hi);
        }
        exact_pi_128_parts(pi_128);
        pi = exact_pi();
        half_pi = {pi.hi * 0.5, pi.lo * 0.5};
        for (int k = 0; k < asin_terms; ++k) asin[k] = exact_asin_coefficient(k);
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The NaNs of glibc on x86-64, written out so that every machine gives these
// bits: sin and cos of an infinity give the negative one, acos outside
// [-1, 1] the positive one. A NaN argument comes back as it is.
const double nan_of_infinity = -std::numeric_limits<double>::quiet_NaN();
const double nan_outside = std::numeric_limits<double>::quiet_NaN();

// Below 2^-27, sin x rounds to x and cos x to 1 (the next terms are under a
// quarter of an ulp); from 2^16 the exact evaluation reduces the argument.
const double tiny = 0x1p-27;
const double fast_limit = 0x1p16;

// The reduced argument: |x| = k pi/128 + rh + rl, j = k mod 256, and what
// both sums below share. |rh| <= pi/256 (1 + 2^-29) < 0.01228.
struct Reduced {
    int j;
    double rh, rl;
    Halves rh_halves, zh_halves;
    double z, zh, zl;   // rh^2 rounded, and exactly as zh + zl
    double rz;   // rh z
    double ps;   // (sin rh - rh) / (rh z); the series cut, times rh z, below 2^-95
    double pc;   // (cos rh - 1 + rh^2 / 2) / z; the cut, times z, below 2^-105
};

// Cody and Waite: k pi/128 in three parts. k < 2^22 and the first two parts
// have 31 bits, so k c0 and k c1 are exact, and so is |x| - k c0 (the two
// lie within a factor of 2). Only k c2 and rl - k c2 round: r within 2^-96.
Reduced reduce(double ax, const Tables& t) {
    Reduced r;
    double kd = (ax * 0x1.45f306dc9c883p+5 + 0x1.8p52) - 0x1.8p52;   // nearest k to |x| 128/pi
    double t1 = ax - kd * t.pi_128[0];
    two_sum(t1, -(kd * t.pi_128[1]), &r.rh, &r.rl);
    two_sum(r.rh, r.rl - kd * t.pi_128[2], &r.rh, &r.rl);
    r.j = static_cast<int>(static_cast<std::int64_t>(kd) & 255);
    r.z = r.rh * r.rh;
    r.rh_halves = halves(r.rh);
    two_prod_split(r.rh, r.rh_halves, r.rh, r.rh_halves, &r.zh, &r.zl);
    r.zh_halves = halves(r.zh);
    r.rz = r.rh * r.z;
    double z = r.z;
    r.ps = -1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880)));
    r.pc = z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800))));
    return r;
}

// a cos r + b sin r as hi + lo, within the returned bound. With r = rh + rl:
//   a + b rh - a rh^2/2           exact (two-products, two-sums)
//   + b (sin rh - rh)             below 2^-21.6: its roundings, 2^-49 of it
//   + a (cos rh - 1 + rh^2/2)     below 2^-30
//   + the low words of a, b, the products and the sums, and rl (b cos rh - a sin rh)
// The small terms' roundings and the series cut stay below 2^-78 (|a| + |rh|);
// the reduction (2^-96) and the tables (2^-107) below 2^-94.
inline BoundedValue combine(DoubleDouble a, Halves a_hi, DoubleDouble b, Halves b_hi, const Reduced& r) {
    double ph, pl, qh, ql;
    two_prod_split(b.hi, b_hi, r.rh, r.rh_halves, &ph, &pl);
    two_prod_split(a.hi, a_hi, r.zh, r.zh_halves, &qh, &ql);
    qh *= 0.5;
    ql *= 0.5;
    double s1, e1, hi, e2;
    two_sum(a.hi, ph, &s1, &e1);
    two_sum(s1, -qh, &hi, &e2);
    double l1 = a.lo + b.lo * r.rh;
    double l2 = pl - (ql + a.hi * r.zl * 0.5);
    double l3 = b.hi * r.rz * r.ps;
    double l4 = a.hi * r.z * r.pc;
    double l5 = b.lo * r.rz * r.ps - a.lo * r.z * 0.5;
    double l6 = r.rl * (b.hi * (1.0 - 0.5 * r.z) - a.hi * r.rh);
    double lo = (((((l5 + l4) + l6) + l2) + l1) + e1 + e2) + l3;
    return {hi, lo, 0x1p-49 * std::fabs(l3) + 0x1p-78 * (std::fabs(a.hi) + std::fabs(r.rh)) + 0x1p-94};
}

inline BoundedValue bounded_sin(const Reduced& r, const Tables& t) {
    const Tables::Angle& g = t.angle[r.j];
    return combine(g.sin, g.sin_hi, g.cos, g.cos_hi, r);
}

inline BoundedValue bounded_cos(const Reduced& r, const Tables& t) {
    const Tables::Angle& g = t.angle[r.j];
    return combine(g.cos, g.cos_hi, minus(g.sin), {-g.sin_hi.h, -g.sin_hi.l}, r);
}

// The rounded value, or NaN when the bound leaves it open.
inline double rounded(BoundedValue v) {
    double out;
    return rounding_decided(v.hi, v.lo, v.err, &out) ? out : NAN;
}

// asin s for s <= 1/2 given as s and z = s^2: the series in z by Horner's
// rule, every coefficient and operation positive, so the relative errors
// (2^-104 an operation, 2^-106 a coefficient) add up to below 2^-96.
DoubleDouble asin_series(const Tables& t, DoubleDouble s, DoubleDouble z) {
    DoubleDouble p = t.asin[asin_terms - 1];
    for (int k = asin_terms - 2; k >= 0; --k) p = dd_add(dd_mul(p, z), t.asin[k]);
    return dd_mul(s, p);
}

}   // namespace

void fast_sin_cos_bounded(double x, BoundedValue* s, BoundedValue* c) {
    const Tables& t = tables();
    Reduced r = reduce(x, t);
    *s = bounded_sin(r, t);
    *c = bounded_cos(r, t);
}

BoundedValue fast_acos_bounded(double x) {
    const Tables& t = tables();
    double ax = std::fabs(x);
    DoubleDouble r;
    if (ax <= 0.5) {
        // acos x = pi/2 - asin x; the result is at least pi/3, twice asin |x|.
        DoubleDouble z;
        two_prod(ax, ax, &z.hi, &z.lo);
        DoubleDouble a = asin_series(t, {ax, 0.0}, z);
        r = dd_add(t.half_pi, x < 0 ? a : minus(a));
    } else {
        // acos |x| = 2 asin sqrt(z), z = (1 - |x|)/2 exact; the root to 2^-104
        // by one correction of the rounded one. acos x = pi - that for x < 0,
        // at least 2 pi/3.
        double z = (1.0 - ax) * 0.5;
        double sh = std::sqrt(z), p, e;
        two_prod(sh, sh, &p, &e);
        double sl = ((z - p) - e) / (2.0 * sh);
        DoubleDouble a = asin_series(t, {sh, sl}, {z, 0.0});
        DoubleDouble twice = {2.0 * a.hi, 2.0 * a.lo};
        r = x > 0 ? twice : dd_add(t.pi, minus(twice));
    }
    return {r.hi, r.lo, std::fabs(r.hi) * 0x1p-92};
}

double cr_sin(double x) {
    double ax = std::fabs(x);
    if (!(ax < fast_limit)) return x != x ? x + x : (ax == INFINITY ? nan_of_infinity : exact_sin(x));
    if (ax < tiny) return x;
    const Tables& t = tables();
    double s = rounded(bounded_sin(reduce(ax, t), t));
    if (s != s) return exact_sin(x);
    return x < 0 ? -s : s;
}

double cr_cos(double x) {
    double ax = std::fabs(x);
    if (!(ax < fast_limit)) return x != x ? x + x : (ax == INFINITY ? nan_of_infinity : exact_cos(x));
    if (ax < tiny) return 1.0;
    const Tables& t = tables();
    double c = rounded(bounded_cos(reduce(ax, t), t));
    return c != c ? exact_cos(x) : c;
}

void cr_sincos(double x, double* s, double* c) {
    double ax = std::fabs(x);
    if (!(ax < fast_limit) || ax < tiny) {
        *s = cr_sin(x);
        *c = cr_cos(x);
        return;
    }
    const Tables& t = tables();
    Reduced r = reduce(ax, t);
    *s = rounded(bounded_sin(r, t));
    *s = *s != *s ? exact_sin(x) : (x < 0 ? -*s : *s);
    *c = rounded(bounded_cos(r, t));
    if (*c != *c) *c = exact_cos(x);
}

double cr_acos(double x) {
    if (!(x >= -1.0 && x <= 1.0)) return x != x ? x + x : nan_outside;
    if (x == 1.0) return 0.0;
    if (x == -1.0) return tables().pi.hi;
    double a = rounded(fast_acos_bounded(x));
    return a != a ? exact_acos(x) : a;
}
