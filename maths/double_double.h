// Error-free transformations of doubles (Knuth's two-sum, Dekker's split and
// two-product) and the few double-double operations built on them. Plain
// IEEE arithmetic in the written order: no fused multiply-add is assumed
// (the build has -ffp-contract=off), so every machine gives the same bits.
#pragma once
#include <cfloat>

#include "maths/exact_trig.h"

// Every operation rounded to double, never held wider (as x87 code would).
static_assert(FLT_EVAL_METHOD == 0, "double-double arithmetic needs doubles evaluated as doubles");

// s + e = a + b exactly.
inline void two_sum(double a, double b, double* s, double* e) {
    *s = a + b;
    double bb = *s - a;
    *e = (a - (*s - bb)) + (b - bb);
}

// s + e = a + b exactly, |a| >= |b| or a = 0.
inline void fast_two_sum(double a, double b, double* s, double* e) {
    *s = a + b;
    *e = b - (*s - a);
}

// Dekker's split: h + l = a, each of 26 bits or fewer; |a| below 2^995.
struct Halves {
    double h, l;
};

inline Halves halves(double a) {
    double c = 134217729.0 * a;   // 2^27 + 1
    double h = c - (c - a);
    return {h, a - h};
}

// p + e = a b exactly, with a and b already split.
inline void two_prod_split(double a, Halves as, double b, Halves bs, double* p, double* e) {
    *p = a * b;
    *e = ((as.h * bs.h - *p) + as.h * bs.l + as.l * bs.h) + as.l * bs.l;
}

// p + e = a b exactly, |a|, |b| below 2^995.
inline void two_prod(double a, double b, double* p, double* e) { two_prod_split(a, halves(a), b, halves(b), p, e); }

// Relative error below 2^-104 each (the lost al * bl-sized terms and two
// roundings of the low part).
inline DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) {
    double p, e;
    two_prod(a.hi, b.hi, &p, &e);
    e += a.hi * b.lo + a.lo * b.hi;
    DoubleDouble r;
    fast_two_sum(p, e, &r.hi, &r.lo);
    return r;
}

// Relative error below 2^-104 when a and b have the same sign.
inline DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) {
    double s, e, t, f;
    two_sum(a.hi, b.hi, &s, &e);
    two_sum(a.lo, b.lo, &t, &f);
    e += t;
    fast_two_sum(s, e, &s, &e);
    e += f;
    DoubleDouble r;
    fast_two_sum(s, e, &r.hi, &r.lo);
    return r;
}

// The double nearest the value, when the value is known to lie within err
// of hi + lo: whether both ends of that interval round alike (rounding is
// monotone, so then the value rounds there too). The margins cover the
// roundings of lo -+ d and of err itself.
inline bool rounding_decided(double hi, double lo, double err, double* out) {
    double d = 2.0 * err + (lo < 0 ? -lo : lo) * 0x1p-50;
    double below = hi + (lo - d);
    if (below != hi + (lo + d)) return false;
    *out = below;
    return true;
}
