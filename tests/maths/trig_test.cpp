// The correctly rounded sin, cos and acos against MPFR: millions of the
// game's own arguments (view rays, the camera, the probes, the sprite's
// cosines), wider ranges and huge arguments, hard cases close to a rounding
// midpoint, signed zeros, NaN and infinities; the exact evaluations alone;
// and the fast paths' error bounds held against the exact values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "maths/exact_trig.h"
#include "maths/trig.h"
#include "maths/trig_bounds.h"
#include "mpfr_reference.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const int scale = 20;   // the sanitizers' build checks a twentieth
#else
const int scale = 1;
#endif

std::uint64_t bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Bit for bit, so the sign of a zero counts and NaN is only NaN.
::testing::AssertionResult same(const char* what, double x, double got, double want) {
    if (bits(got) == bits(want) || (got != got && want != want)) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%s(%a) = %a, correctly rounded %a", what, x, got, want);
    return ::testing::AssertionFailure() << text;
}

void check_sin_cos(double x) {
    double s = mpfr_rounded(Fn::sin, x), c = mpfr_rounded(Fn::cos, x);
    ASSERT_TRUE(same("sin", x, cr_sin(x), s));
    ASSERT_TRUE(same("cos", x, cr_cos(x), c));
    double ss, cc;
    cr_sincos(x, &ss, &cc);
    ASSERT_TRUE(same("sincos sin", x, ss, s));
    ASSERT_TRUE(same("sincos cos", x, cc, c));
}

void check_acos(double x) { ASSERT_TRUE(same("acos", x, cr_acos(x), mpfr_rounded(Fn::acos, x))); }

// The game's angles: a heading in [0, 360) and what the view and the motion
// step make of it, each times 0.017453.
double game_angle(std::mt19937_64& g) {
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::uniform_int_distribution<int> column(-160, 159), kind(0, 3);
    double h = heading(g);
    switch (kind(g)) {
    case 0: return h * 0.017453;
    case 1: return (h + 90.0) * 0.017453;
    case 2: return (h + 270.0) * 0.017453;
    default: return (column(g) * 0.2 + h) * 0.017453;
    }
}

// A million of the game's angles in eight parts that run side by side.
class GameAngles : public ::testing::TestWithParam<int> {};

TEST_P(GameAngles, SinAndCosAreCorrectlyRounded) {
    std::mt19937_64 g(1000 + GetParam());
    for (int i = 0; i < 125000 / scale; ++i) ASSERT_NO_FATAL_FAILURE(check_sin_cos(game_angle(g)));
}

INSTANTIATE_TEST_SUITE_P(Parts, GameAngles, ::testing::Range(0, 8));

// Every ray of every heading in tenths of a degree, one column in seven.
TEST(GameAngles, EveryTenthOfADegreeHeading) {
    for (int tenth = 0; tenth < 3600; tenth += scale)
        for (int i = -160; i <= 159; i += 7) ASSERT_NO_FATAL_FAILURE(check_sin_cos((i * 0.2 + tenth * 0.1) * 0.017453));
}

// The sprite's cosines, 0.1 to 1, in four parts.
class SpriteCosines : public ::testing::TestWithParam<int> {};

TEST_P(SpriteCosines, AcosIsCorrectlyRounded) {
    std::mt19937_64 g(2000 + GetParam());
    std::uniform_real_distribution<double> c(0.1, 1.0);
    for (int i = 0; i < 250000 / scale; ++i) ASSERT_NO_FATAL_FAILURE(check_acos(c(g)));
}

INSTANTIATE_TEST_SUITE_P(Parts, SpriteCosines, ::testing::Range(0, 4));

TEST(WiderRanges, SinAndCos) {
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> hundred(-100.0, 100.0), fast(-65536.0, 65536.0);
    std::uniform_int_distribution<int> tiny(-40, -5);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 100000 / scale; ++i) {
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(hundred(g)));
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(fast(g)));
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(std::ldexp(mantissa(g), tiny(g))));
    }
}

// Past 2^16 the exact evaluation reduces the argument, up to the largest double.
TEST(WiderRanges, HugeArguments) {
    std::mt19937_64 g(4);
    std::uniform_int_distribution<int> exponent(16, 1023);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 3000 / scale; ++i) {
        double x = std::ldexp(mantissa(g), exponent(g));
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(i % 2 ? x : -x));
    }
    for (double x : {0x1p16, 0x1.fffffffffffffp15, 65536.5, 0x1.fffffffffffffp1023, 1e22, 1e300})
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(x));
}

TEST(WiderRanges, Acos) {
    std::mt19937_64 g(5);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    for (int i = 0; i < 200000 / scale; ++i) ASSERT_NO_FATAL_FAILURE(check_acos(any(g)));
    // Next to 1, -1, 1/2 and 0, where the evaluation changes its formula.
    for (double edge : {1.0, -1.0, 0.5, -0.5, 0.0}) {
        double below = edge, above = edge;
        for (int k = 0; k < 2000; ++k) {
            below = std::nextafter(below, -2.0);
            above = std::nextafter(above, 2.0);
            ASSERT_NO_FATAL_FAILURE(check_acos(below));
            ASSERT_NO_FATAL_FAILURE(check_acos(above));
        }
    }
    for (int e = -1074; e < 0; ++e) {
        ASSERT_NO_FATAL_FAILURE(check_acos(std::ldexp(1.0, e)));
        ASSERT_NO_FATAL_FAILURE(check_acos(1.0 - std::ldexp(1.0, std::max(e, -53))));
    }
}

// The argument where glibc's FMA and SSE2 variants disagree: a ray at exactly 246 degrees.
TEST(KnownCases, RayAt246Degrees) {
    EXPECT_TRUE(same("cos", 4.293438, cr_cos(4.293438), -0x1.a090cda39d86dp-2));
    ASSERT_NO_FATAL_FAILURE(check_sin_cos(4.293438));
}

// Arguments near the game's whose exact sine or cosine lies within a
// millionth of an ulp of a rounding midpoint, found by
// tests/maths/hard_cases/find_hard_cases.cpp (a scan of consecutive doubles
// by the fast path, each kept case confirmed with MPFR), and near 0, pi/2
// and pi, where the reduced argument is tiny.
TEST(KnownCases, HardCases) {
    const double hard[] = {
#include "hard_cases.inc"
    };
    for (double x : hard) {
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(x));
        ASSERT_TRUE(same("exact sin", x, exact_sin(x), mpfr_rounded(Fn::sin, x)));
        ASSERT_TRUE(same("exact cos", x, exact_cos(x), mpfr_rounded(Fn::cos, x)));
    }
    // The doubles nearest k pi/128 and the two on either side, up to 64 pi:
    // the reduced argument is tiny there, and sin or cos too at multiples of pi/2.
    for (int k = 1; k <= 8192; ++k) {
        double x = mpfr_pi_times(k, 128);
        for (int side = 0; side < 2; ++side) {
            double y = x;
            for (int n = 0; n < 3; ++n, y = std::nextafter(y, side ? 1e9 : 0.0))
                ASSERT_NO_FATAL_FAILURE(check_sin_cos(y));
        }
    }
    const double hard_acos[] = {
#include "hard_cases_acos.inc"
    };
    for (double x : hard_acos) {
        ASSERT_NO_FATAL_FAILURE(check_acos(x));
        ASSERT_TRUE(same("exact acos", x, exact_acos(x), mpfr_rounded(Fn::acos, x)));
    }
}

TEST(SpecialValues, ZerosNaNAndInfinities) {
    const double inf = INFINITY, nan = NAN, half_pi = 0x1.921fb54442d18p+0;
    struct Case {
        double x, sin, cos, acos;
    } cases[] = {
        {0.0, 0.0, 1.0, half_pi}, {-0.0, -0.0, 1.0, half_pi}, {inf, nan, nan, nan},
        {-inf, nan, nan, nan},    {nan, nan, nan, nan},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same("sin", c.x, cr_sin(c.x), c.sin));
        EXPECT_TRUE(same("cos", c.x, cr_cos(c.x), c.cos));
        EXPECT_TRUE(same("acos", c.x, cr_acos(c.x), c.acos));
        double s, co;
        cr_sincos(c.x, &s, &co);
        EXPECT_TRUE(same("sincos sin", c.x, s, c.sin));
        EXPECT_TRUE(same("sincos cos", c.x, co, c.cos));
    }
    // acos: +0 at 1, pi at -1, NaN outside [-1, 1]. The NaNs bit for bit as
    // glibc gives them on x86-64: negative for an infinity's sine or cosine,
    // positive outside acos's range.
    EXPECT_TRUE(same("acos", 1.0, cr_acos(1.0), 0.0));
    EXPECT_TRUE(same("acos", -1.0, cr_acos(-1.0), 0x1.921fb54442d18p+1));
    for (double x : {inf, -inf}) {
        EXPECT_EQ(bits(cr_sin(x)), 0xfff8000000000000u);
        EXPECT_EQ(bits(cr_cos(x)), 0xfff8000000000000u);
    }
    for (double x : {0x1.0000000000001p+0, -0x1.0000000000001p+0, 2.0, -1e300, inf, -inf})
        EXPECT_EQ(bits(cr_acos(x)), 0x7ff8000000000000u) << x;
}

// sin x rounds to x below 2^-27 and cos x to 1: across that edge, and the
// smallest doubles.
TEST(SpecialValues, TinyArguments) {
    double below = 0x1p-27, above = 0x1p-27;
    for (int n = 0; n < 1000; ++n) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 1.0);
        for (double x : {below, above, -below, -above}) ASSERT_NO_FATAL_FAILURE(check_sin_cos(x));
    }
    for (double x : {0x1p-1074, -0x1p-1074, 0x1p-1022, -0x1.fffffffffffffp-1023, 0x1p-600, 0x1p-27})
        ASSERT_NO_FATAL_FAILURE(check_sin_cos(x));
}

// The exact evaluations alone, on the game's ranges and beyond.
TEST(ExactEvaluation, AgreesWithMpfr) {
    std::mt19937_64 g(6);
    std::uniform_real_distribution<double> any(-1.0, 1.0), wide(-1e6, 1e6);
    for (int i = 0; i < 4000 / scale; ++i) {
        double x = game_angle(g), w = wide(g), c = any(g);
        ASSERT_TRUE(same("exact sin", x, exact_sin(x), mpfr_rounded(Fn::sin, x)));
        ASSERT_TRUE(same("exact cos", x, exact_cos(x), mpfr_rounded(Fn::cos, x)));
        ASSERT_TRUE(same("exact sin", w, exact_sin(w), mpfr_rounded(Fn::sin, w)));
        ASSERT_TRUE(same("exact acos", c, exact_acos(c), mpfr_rounded(Fn::acos, c)));
    }
}

// pi, the table of sin and cos at m pi/128 and the asin coefficients
// within an ulp of their low words; pi/128 in parts of 31 bits and the rest.
TEST(ExactEvaluation, TablesOfTheFastPath) {
    DoubleDouble pi = exact_pi();
    EXPECT_EQ(pi.hi, 0x1.921fb54442d18p+1);
    EXPECT_EQ(pi.lo, 0x1.1a62633145c07p-53);
    double parts[3];
    exact_pi_128_parts(parts);
    EXPECT_EQ(parts[0] * 0x1p36, std::floor(parts[0] * 0x1p36));
    EXPECT_LT(parts[0] * 0x1p36, 0x1p31);
    EXPECT_EQ(parts[1] * 0x1p67, std::floor(parts[1] * 0x1p67));
    EXPECT_LT(parts[1] * 0x1p67, 0x1p31);
    EXPECT_LE(mpfr_pi_fraction_distance(1, 128, parts), 0x1p-119);
    for (int m = 0; m <= 64; ++m) {
        DoubleDouble s, c;
        exact_sin_cos_pi_128(m, &s, &c);
        EXPECT_LE(mpfr_sin_cos_pi_distance(m, 128, false, s.hi, s.lo), 0x1p-107) << m;
        EXPECT_LE(mpfr_sin_cos_pi_distance(m, 128, true, c.hi, c.lo), 0x1p-107) << m;
    }
    EXPECT_EQ(exact_asin_coefficient(0).hi, 1.0);
    EXPECT_EQ(exact_asin_coefficient(1).hi, 1.0 / 6);
    EXPECT_EQ(exact_asin_coefficient(2).hi, 3.0 / 40);
    EXPECT_EQ(exact_asin_coefficient(5).hi, 63.0 / 2816);
}

// The proven bounds of the fast paths hold: the exact value (320 bits) lies
// within err of hi + lo, on the game's ranges and close to the table's
// points, where the reduced argument is smallest.
void bounds_hold(double x) {
    BoundedValue s, c;
    fast_sin_cos_bounded(x, &s, &c);
    ASSERT_LE(mpfr_distance(Fn::sin, x, s.hi, s.lo), s.err) << std::hexfloat << x;
    ASSERT_LE(mpfr_distance(Fn::cos, x, c.hi, c.lo), c.err) << std::hexfloat << x;
}

TEST(FastPathBounds, SinAndCos) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> fast(0x1p-27, 65536.0);
    for (int i = 0; i < 100000 / scale; ++i) {
        double x = i % 2 ? std::fabs(game_angle(g)) : fast(g);
        if (x >= 0x1p-27) {
            ASSERT_NO_FATAL_FAILURE(bounds_hold(x));
        }
    }
}

// At the table's points up to 64 pi, where the reduced argument is
// smallest, and halfway between them, where it is largest.
TEST(FastPathBounds, NextToTheTablesPoints) {
    for (int k = 1; k <= 8192; k += 3 * scale) {
        double x = mpfr_pi_times(k, 128);
        ASSERT_NO_FATAL_FAILURE(bounds_hold(x));
        ASSERT_NO_FATAL_FAILURE(bounds_hold(std::nextafter(x, 0.0)));
        ASSERT_NO_FATAL_FAILURE(bounds_hold(std::nextafter(x, 1e9)));
        ASSERT_NO_FATAL_FAILURE(bounds_hold(mpfr_pi_times(2 * k + 1, 256)));
    }
}

TEST(FastPathBounds, Acos) {
    std::mt19937_64 g(8);
    std::uniform_real_distribution<double> any(-1.0, 1.0);
    for (int i = 0; i < 50000 / scale; ++i) {
        double x = any(g);
        BoundedValue a = fast_acos_bounded(x);
        ASSERT_LE(mpfr_distance(Fn::acos, x, a.hi, a.lo), a.err) << std::hexfloat << x;
    }
}

}   // namespace
