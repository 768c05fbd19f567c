#include "maths/exact_trig.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "maths/big_nat.h"

namespace {

const int max_precision = 2048;   // never reached: the hardest doubles need under 200 bits
const int pi_bits = max_precision + 1100 + 64;

struct Parts {   // v = m 2^e
    std::uint64_t m;
    int e;
};

Parts parts_of(double v) {   // finite v >= 0
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    int ex = static_cast<int>((b >> 52) & 0x7ff);
    std::uint64_t f = b & ((std::uint64_t{1} << 52) - 1);
    if (ex == 0) return {f, -1074};
    return {f | (std::uint64_t{1} << 52), ex - 1075};
}

// v 2^p, truncated; v >= 0.
BigNat fixed_of(double v, int p) {
    Parts q = parts_of(v);
    BigNat m = big_of(q.m);
    return q.e + p >= 0 ? big_shl(m, q.e + p) : big_shr(m, -(q.e + p));
}

// The double nearest n 2^-p (ties to even); the values here are normal.
double round_fixed(const BigNat& n, int p) {
    int len = big_bits(n);
    if (len == 0) return 0.0;
    int e = len - 1 - p;
    std::uint64_t m;
    bool half = false, sticky = false;
    if (len <= 53) {
        m = big_low64(n) << (53 - len);
    } else {
        m = big_low64(big_shr(n, len - 53));
        half = big_bit(n, len - 54);
        sticky = big_cmp(big_shl(big_shr(n, len - 54), len - 54), n) != 0;
    }
    if (half && (sticky || (m & 1))) ++m;
    if (m == std::uint64_t{1} << 53) {
        m >>= 1;
        ++e;
    }
    std::uint64_t b = (static_cast<std::uint64_t>(e + 1023) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// The value lies in (n - e, n + e) 2^-p: whether both ends round alike.
bool decided(const BigNat& n, std::uint32_t e, int p, bool negative, double* out) {
    BigNat err = big_of(e);
    if (big_cmp(n, err) <= 0) return false;
    double lo = round_fixed(big_sub(n, err), p);
    if (lo != round_fixed(big_add(n, err), p)) return false;
    *out = negative ? -lo : lo;
    return true;
}

DoubleDouble dd_of_fixed(const BigNat& n, int p) {
    double hi = round_fixed(n, p);
    BigNat h = fixed_of(hi, p);   // exact: every hi here is far above 2^-p
    double lo = big_cmp(n, h) >= 0 ? round_fixed(big_sub(n, h), p) : -round_fixed(big_sub(h, n), p);
    return {hi, lo};
}

// atan(1/n) 2^bits, within 2 units a term.
BigNat atan_inverse(std::uint32_t n, int bits) {
    BigNat x = big_div_small(big_shl(big_of(1), bits), n);
    BigNat pos = x, neg;
    for (std::uint32_t k = 1;; ++k) {
        x = big_div_small(x, n * n);
        if (big_zero(x)) break;
        BigNat t = big_div_small(x, 2 * k + 1);
        if (k & 1) neg = big_add(neg, t);
        else pos = big_add(pos, t);
    }
    return big_sub(pos, neg);
}

// pi 2^bits within a unit: Machin's formula, 64 bits beyond.
BigNat machin_pi(int bits) {
    const int guard = 64;
    BigNat four_atan_5 = big_mul_small(atan_inverse(5, bits + guard), 16);
    BigNat atan_239 = big_mul_small(atan_inverse(239, bits + guard), 4);
    return big_shr(big_sub(four_atan_5, atan_239), guard);
}

// pi 2^p, within 2 units, for p up to pi_bits. The tables and the game's
// arguments need few bits; the whole length only huge arguments or a
// precision past the first step, so it waits for them.
BigNat pi_fixed(int p) {
    const int few = 512;
    if (p <= few) {
        static const BigNat pi = machin_pi(few);
        return big_shr(pi, few - p);
    }
    static const BigNat pi = machin_pi(pi_bits);
    return big_shr(pi, pi_bits - p);
}

// sin r and cos r in fixed point, 0 <= r <= pi/2 (r 2^p given): the Taylor
// series, each term within 4 units (the truncations, and the error of r^2
// carried along, are shrunk by the term's divisor). Gives the larger number
// of terms; each result is within 4 (terms + 4) units.
int sin_cos_fixed(const BigNat& r, int p, BigNat* s, BigNat* c) {
    BigNat z = big_shr(big_mul(r, r), p);
    int most = 0;
    for (int cosine = 0; cosine < 2; ++cosine) {
        BigNat t = cosine ? big_shl(big_of(1), p) : r;
        BigNat pos = t, neg;
        int k = 1;
        for (;; ++k) {
            std::uint32_t d = cosine ? (2 * k - 1) * (2 * k) : (2 * k) * (2 * k + 1);
            t = big_div_small(big_shr(big_mul(t, z), p), d);
            if (big_zero(t)) break;
            if (k & 1) neg = big_add(neg, t);
            else pos = big_add(pos, t);
        }
        most = std::max(most, k);
        (cosine ? *c : *s) = big_cmp(pos, neg) > 0 ? big_sub(pos, neg) : BigNat{};
    }
    return most;
}

// asin s = sum (2k)! / (4^k k!^2 (2k+1)) s^(2k+1) in fixed point, z = s^2
// within 3 units, s <= 1/2. A term's own error stays within 7 units (each
// step keeps a quarter of it, adds z's error and two truncations), so the
// sum is within 8 units a term.
BigNat asin_fixed(const BigNat& s, const BigNat& z, int p, int* terms) {
    BigNat t = s, sum = s;
    std::uint32_t k = 0;
    for (;; ++k) {
        t = big_div_small(big_mul_small(big_shr(big_mul(t, z), p), 2 * k + 1), 2 * k + 2);
        BigNat term = big_div_small(t, 2 * k + 3);
        if (big_zero(term)) break;
        sum = big_add(sum, term);
    }
    *terms = static_cast<int>(k) + 2;
    return sum;
}

double exact_sin_or_cos(double x, bool cosine) {
    bool negative = x < 0;
    double ax = negative ? -x : x;
    int top = parts_of(ax).e + 53;   // ax < 2^top
    double out = 0.0;
    for (int p = 128; p <= max_precision; p *= 2) {
        // x = q pi/2 + r; pi/2 within 2^(1-qb), times q < 2^top: r within
        // 2^-(p+9), then one unit more for the cut to p bits.
        int qb = p + std::max(top, 0) + 10;
        BigNat half_pi = pi_fixed(qb - 1);
        BigNat rest;
        unsigned quadrant = big_divmod_quadrant(fixed_of(ax, qb), half_pi, &rest);
        bool r_negative = false;
        if (big_cmp(big_shl(rest, 1), half_pi) > 0) {
            rest = big_sub(half_pi, rest);
            r_negative = true;
            quadrant = (quadrant + 1) & 3;
        }
        BigNat s, c;
        int terms = sin_cos_fixed(big_shr(rest, qb - p), p, &s, &c);
        // sin(q pi/2 + r) is sin r, cos r, -sin r, -cos r; cos x = sin(x + pi/2).
        unsigned which = cosine ? (quadrant + 1) & 3 : quadrant;
        bool odd = which & 1;
        bool result_negative = (which >= 2) != (!odd && r_negative);
        if (!cosine && negative) result_negative = !result_negative;
        if (decided(odd ? c : s, 4 * (terms + 4) + 2, p, result_negative, &out)) return out;
    }
    return out;
}

}   // namespace

double exact_sin(double x) { return exact_sin_or_cos(x, false); }
double exact_cos(double x) { return exact_sin_or_cos(x, true); }

double exact_acos(double x) {
    if (x == 1.0) return 0.0;   // the one exact case, which no precision would decide
    bool negative = x < 0;
    double ax = negative ? -x : x;
    double out = 0.0;
    for (int p = 128; p <= max_precision; p *= 2) {
        BigNat value;
        int terms;
        std::uint32_t err;
        if (ax <= 0.5) {
            // acos x = pi/2 -+ asin |x|; |x| cut to p bits (1 unit), its square within 2.
            BigNat s = fixed_of(ax, p);
            BigNat a = asin_fixed(s, big_shr(big_mul(s, s), p), p, &terms);
            BigNat half_pi = pi_fixed(p - 1);
            value = negative ? big_add(half_pi, a) : big_sub(half_pi, a);
            err = 8 * terms + 2 + 2;
        } else {
            // acos |x| = 2 asin sqrt((1 - |x|)/2), exact z = (1 - |x|)/2 <= 1/4,
            // its root within a unit; acos x = pi - that for x < 0.
            BigNat z = big_shr(big_sub(big_shl(big_of(1), p), fixed_of(ax, p)), 1);
            BigNat s = big_isqrt(big_shl(z, p));
            BigNat twice = big_shl(asin_fixed(s, z, p, &terms), 1);
            value = negative ? big_sub(pi_fixed(p), twice) : twice;
            err = 2 * (8 * terms + 2) + 2;
        }
        if (decided(value, err, p, false, &out)) return out;
    }
    return out;
}

DoubleDouble exact_pi() { return dd_of_fixed(pi_fixed(256), 256); }

void exact_sin_cos_pi_128(int m, DoubleDouble* s, DoubleDouble* c) {
    const int p = 160;   // far past the 107 bits of a double-double
    BigNat r = big_shr(big_mul_small(pi_fixed(p + 16), static_cast<std::uint32_t>(m)), 7 + 16);
    BigNat sn, cs;
    sin_cos_fixed(r, p, &sn, &cs);
    *s = dd_of_fixed(sn, p);
    *c = dd_of_fixed(cs, p);
}

void exact_pi_128_parts(double c[3]) {
    // pi/128 is about 2^-5.35: c[0] takes the bits down to 2^-36, c[1] those
    // down to 2^-67, c[2] the rest rounded.
    const int p = 256;
    BigNat n = big_shr(pi_fixed(p), 7);
    BigNat c0 = big_shr(n, p - 36);
    n = big_sub(n, big_shl(c0, p - 36));
    BigNat c1 = big_shr(n, p - 67);
    n = big_sub(n, big_shl(c1, p - 67));
    c[0] = static_cast<double>(big_low64(c0)) * 0x1p-36;
    c[1] = static_cast<double>(big_low64(c1)) * 0x1p-67;
    c[2] = round_fixed(n, p);
}

DoubleDouble exact_asin_coefficient(int k) {
    // (2k choose k) / (4^k (2k + 1)), the binomial built up exactly.
    const int p = 160;
    BigNat binomial = big_of(1);
    for (int i = 0; i < k; ++i)
        binomial = big_div_small(big_mul_small(big_mul_small(binomial, 2 * i + 1), 2 * i + 2),
                                 static_cast<std::uint32_t>((i + 1) * (i + 1)));
    return dd_of_fixed(big_div_small(big_shl(binomial, p - 2 * k), 2 * k + 1), p);
}
