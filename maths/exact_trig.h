// The exact evaluations behind the correctly rounded sine, cosine and arc
// cosine (maths/trig.h), in whole-number fixed point (maths/big_nat.h):
// each works at 128 bits, counts its error bound in units of the last place,
// and doubles the precision until both ends of the bound round to the same
// double. The fast paths fall back on these, and they make the fast paths'
// tables. Integer code only: the same bits on every machine.
#pragma once

struct DoubleDouble {   // hi + lo, |lo| at most half an ulp of hi
    double hi, lo;
};

// Finite x, |x| >= 2^-27 (below that the callers know the answer).
double exact_sin(double x);
double exact_cos(double x);
// x in [-1, 1].
double exact_acos(double x);

// The fast paths' constants, to within an ulp of lo: pi; sin and cos of
// m pi / 128 for m in 0..64; pi / 128 as c[0] + c[1] + c[2] with c[0] and
// c[1] of 31 bits; the k-th coefficient of asin(s) = sum c_k s^(2k+1).
DoubleDouble exact_pi();
void exact_sin_cos_pi_128(int m, DoubleDouble* s, DoubleDouble* c);
void exact_pi_128_parts(double c[3]);
DoubleDouble exact_asin_coefficient(int k);
