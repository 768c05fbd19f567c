// Correctly rounded sine, cosine and arc cosine: the exact value rounded to
// the nearest double, so every CPU, C library and WebAssembly give the same
// bits (the C library's last bit differs between machines). The game's only
// trigonometry. Signed zeros and the C functions' NaNs and infinities are
// kept: sin(-0) = -0, sin/cos(+-inf) and acos outside [-1, 1] are NaN (with
// the sign bit glibc gives them on x86-64, the same everywhere).
#pragma once

double cr_sin(double x);
double cr_cos(double x);
void cr_sincos(double x, double* s, double* c);   // both, one range reduction
double cr_acos(double x);
