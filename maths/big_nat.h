// Natural numbers of any size, for the exact evaluations of the sine, cosine
// and arc cosine: fixed-point values v * 2^-p are held as the whole number v.
// Every operation is exact or truncates (toward zero), so an evaluation can
// count its error in units of the last place. Plain integer code, no floating
// point, so every machine and WebAssembly get the same bits.
#pragma once
#include <cstdint>
#include <vector>

struct BigNat {
    std::vector<std::uint32_t> w;   // little-endian words, no leading zero word
};

BigNat big_of(std::uint64_t v);
bool big_zero(const BigNat& a);
int big_bits(const BigNat& a);   // position of the top set bit plus one, 0 for 0
bool big_bit(const BigNat& a, int i);
int big_cmp(const BigNat& a, const BigNat& b);   // -1, 0, 1
BigNat big_add(const BigNat& a, const BigNat& b);
BigNat big_sub(const BigNat& a, const BigNat& b);   // a >= b
BigNat big_mul(const BigNat& a, const BigNat& b);
BigNat big_mul_small(const BigNat& a, std::uint32_t m);
BigNat big_div_small(const BigNat& a, std::uint32_t d);   // floor(a / d), d > 0
BigNat big_shl(const BigNat& a, int bits);
BigNat big_shr(const BigNat& a, int bits);   // floor(a / 2^bits)
std::uint64_t big_low64(const BigNat& a);
BigNat big_isqrt(const BigNat& a);   // floor(sqrt(a))
// floor(a / b) mod 4 and a mod b, b > 0, by shift and subtract.
unsigned big_divmod_quadrant(const BigNat& a, const BigNat& b, BigNat* rem);
