// The fast paths' double-double values and their proven error bounds
// (maths/trig.cpp): the true value lies within err of hi + lo. For the tests
// that hold the bounds against MPFR.
#pragma once

struct BoundedValue {
    double hi, lo, err;
};

// sin and cos of x, 2^-27 <= x < 2^16.
void fast_sin_cos_bounded(double x, BoundedValue* s, BoundedValue* c);
// acos x, -1 < x < 1.
BoundedValue fast_acos_bounded(double x);
