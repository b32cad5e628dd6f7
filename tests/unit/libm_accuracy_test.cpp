// The library's own atan2, exp, exp10 and tan against MPFR's values at 160
// bits: seeded arguments over every range the routines and their callers
// pass, the arguments next to each place where the computation changes
// course (table steps, quadrants, poles, the ends of the exponent range),
// and the special values of C99 Annex F. Every result must lie within 1 ulp
// of the exact value; the worst error seen and the share of correctly
// rounded results are printed for each set (docs/numerics-libm.md quotes
// them). ZENQAUV_LIBM_SAMPLES sets the number of random arguments per set
// (default 100000).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "bit_checksum.h"
#include "common/libm.h"

namespace {

int samples() { return bits::samples("ZENQAUV_LIBM_SAMPLES"); }
using bits::bitsOf;
using bits::fromBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

enum class Fn { Atan2, Exp, Exp10, Tan };
const char *name(Fn f) {
    switch (f) {
        case Fn::Atan2: return "atan2";
        case Fn::Exp: return "exp";
        case Fn::Exp10: return "exp10";
        default: return "tan";
    }
}

double own(Fn f, double a, double b) {
    switch (f) {
        case Fn::Atan2: return zenqauv::libm::atan2(a, b);
        case Fn::Exp: return zenqauv::libm::exp(a);
        case Fn::Exp10: return zenqauv::libm::exp10(a);
        default: return zenqauv::libm::tan(a);
    }
}

// The exact value at 160 bits and the error of a double in ulps of it (the
// ulp of the exact value's binade, 2^-1074 in the subnormals; an infinite
// result is measured as 2^1024 against exact values between DBL_MAX and
// 2^1024, in ulps of DBL_MAX, so that it lies within 1 ulp of any of them
// and is correctly rounded from DBL_MAX + half an ulp on, and it is exact
// for any exact value from 2^1024 on).
class Exact {
public:
    Exact() { mpfr_inits2(160, a_, b_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }
    ~Exact() { mpfr_clears(a_, b_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }
    // NaN when the exact value is NaN or an exact infinity (checked apart).
    double ulps(Fn f, double a, double b, double got) {
        mpfr_set_d(a_, a, MPFR_RNDN);
        mpfr_set_d(b_, b, MPFR_RNDN);
        switch (f) {
            case Fn::Atan2: mpfr_atan2(y_, a_, b_, MPFR_RNDN); break;
            case Fn::Exp: mpfr_exp(y_, a_, MPFR_RNDN); break;
            case Fn::Exp10: mpfr_exp10(y_, a_, MPFR_RNDN); break;
            default: mpfr_tan(y_, a_, MPFR_RNDN); break;
        }
        if (!mpfr_number_p(y_)) return kNaN;
        if (std::isinf(got)) {
            // Counted as 2^1024 next to the largest double, and as correct
            // for any exact value beyond.
            mpfr_set_ui_2exp(d_, 1, 1024, MPFR_RNDN);
            if (got < 0) mpfr_neg(d_, d_, MPFR_RNDN);
            if (mpfr_cmpabs(y_, d_) >= 0) return 0.0;
            mpfr_sub(d_, y_, d_, MPFR_RNDN);
            mpfr_mul_2si(d_, d_, -971, MPFR_RNDN);
            return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
        } else {
            mpfr_set_d(d_, got, MPFR_RNDN);
        }
        mpfr_sub(d_, y_, d_, MPFR_RNDN);
        if (mpfr_zero_p(y_)) return mpfr_zero_p(d_) ? 0.0 : kInf;
        long e = mpfr_get_exp(y_);  // |y| in [2^(e-1), 2^e)
        if (e - 53 < -1074) e = -1074 + 53;
        mpfr_mul_2si(d_, d_, 53 - e, MPFR_RNDN);
        return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
    }

private:
    mpfr_t a_, b_, y_, d_;
};

struct Stats {
    double worst = 0.0, a = 0.0, b = 0.0;
    long n = 0, rounded = 0;
};

constexpr double kBound = 1.0;

// Checks every argument (pairs for atan2); prints and returns the figures.
Stats check(Fn f, const std::vector<double> &as, const std::vector<double> &bs, const char *what) {
    Exact exact;
    Stats st;
    long failures = 0;
    for (size_t i = 0; i < as.size(); ++i) {
        const double a = as[i], b = f == Fn::Atan2 ? bs[i] : 0.0;
        const double got = own(f, a, b);
        const double u = exact.ulps(f, a, b, got);
        if (std::isnan(u)) continue;
        ++st.n;
        if (u <= 0.5) ++st.rounded;
        if (u > st.worst) {
            st.worst = u;
            st.a = a;
            st.b = b;
        }
        if (!(u <= kBound) && failures++ < 10) {
            ADD_FAILURE() << name(f) << " " << what << ": " << std::hexfloat << a << " " << b << " gives " << got
                          << ", " << u << " ulp";
        }
    }
    if (f == Fn::Atan2) {
        std::printf("%-6s %-40s %9ld: max %.4f ulp (at %a, %a), %.5f%% correctly rounded\n", name(f), what, st.n,
                    st.worst, st.a, st.b, 100.0 * static_cast<double>(st.rounded) / static_cast<double>(st.n));
    } else {
        std::printf("%-6s %-40s %9ld: max %.4f ulp (at %a), %.5f%% correctly rounded\n", name(f), what, st.n,
                    st.worst, st.a, 100.0 * static_cast<double>(st.rounded) / static_cast<double>(st.n));
    }
    EXPECT_EQ(failures, 0) << what;
    return st;
}

Stats check(Fn f, const std::vector<double> &xs, const char *what) { return check(f, xs, {}, what); }

std::vector<double> uniform(double lo, double hi, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(static_cast<size_t>(n));
    for (double &x : v) x = u(g);
    return v;
}

// Random bit patterns: exponent field in [lo, hi] (1 is the least normal,
// 0 the subnormals), any mantissa, either sign unless positive.
std::vector<double> patterns(unsigned lo, unsigned hi, int n, unsigned seed, bool positive = false) {
    std::mt19937_64 g(seed);
    std::vector<double> v(static_cast<size_t>(n));
    for (double &x : v) {
        const uint64_t r = g();
        const uint64_t e = lo + r % (hi - lo + 1);
        const uint64_t sign = positive ? 0 : (g() & 0x8000000000000000u);
        x = fromBits(sign | (e << 52) | (g() & ((uint64_t{1} << 52) - 1)));
    }
    return v;
}

// The double nearest v (given in 160-bit MPFR arithmetic by fill).
double nearest(const std::function<void(mpfr_t)> &fill) {
    mpfr_t v;
    mpfr_init2(v, 160);
    fill(v);
    const double d = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return d;
}

// The doubles within `width` steps either side of each x (x included).
std::vector<double> around(const std::vector<double> &xs, int width) {
    std::vector<double> v;
    for (const double x : xs) {
        double up = x, down = x;
        v.push_back(x);
        for (int i = 0; i < width; ++i) {
            up = std::nextafter(up, kInf);
            down = std::nextafter(down, -kInf);
            v.push_back(up);
            v.push_back(down);
        }
    }
    return v;
}

// ---------------------------------------------------------------- atan2

TEST(LibmAccuracy, Atan2RandomPoints) {
    const int n = samples();
    // The unit square, and points of any size in both coordinates.
    check(Fn::Atan2, uniform(-1.0, 1.0, n, 1), uniform(-1.0, 1.0, n, 2), "(y, x) in [-1, 1]^2");
    check(Fn::Atan2, patterns(0, 2046, n, 3), patterns(0, 2046, n, 4), "any finite y, x (bit patterns)");
    // Exponents close together (the main path), and about 60 apart (either
    // side of where R is taken as t itself).
    check(Fn::Atan2, patterns(990, 1060, n, 5), patterns(990, 1060, n, 6), "y, x within 2^+-35 of 1");
    check(Fn::Atan2, patterns(1023 - 66, 1023 - 54, n, 7), patterns(1023, 1023, n, 8), "|y/x| about 2^-60");
    check(Fn::Atan2, patterns(1023, 1023, n, 9), patterns(1023 - 66, 1023 - 54, n, 10), "|x/y| about 2^-60");
    // Where the operands are scaled: b near 2^477 and 2^-423, huge, tiny
    // and subnormal.
    check(Fn::Atan2, patterns(1480, 1520, n, 11), patterns(1480, 1520, n, 12), "both near 2^477 (scaled down)");
    check(Fn::Atan2, patterns(580, 620, n, 13), patterns(580, 620, n, 14), "both near 2^-423 (scaled up)");
    check(Fn::Atan2, patterns(2000, 2046, n, 15), patterns(2000, 2046, n, 16), "both above 2^977");
    check(Fn::Atan2, patterns(0, 40, n, 17), patterns(0, 40, n, 18), "both below 2^-982, subnormals");
    check(Fn::Atan2, patterns(0, 0, n, 19), patterns(0, 0, n, 20), "both subnormal");
}

TEST(LibmAccuracy, Atan2TheCallersPoints) {
    // Directions of unit vectors (the places' right ascensions and
    // declinations, the horizon's azimuths and zenith distances): atan2(y,
    // x) and atan2(z, sqrt(x^2 + y^2)) of random points on the sphere.
    const int n = samples();
    std::mt19937_64 g(21);
    std::normal_distribution<double> normal;
    std::vector<double> ys, xs;
    for (int i = 0; i < n; ++i) {
        const double x = normal(g), y = normal(g), z = normal(g);
        const double r = std::sqrt(x * x + y * y + z * z);
        ys.push_back(y / r);
        xs.push_back(x / r);
        ys.push_back(z / r);
        xs.push_back(std::sqrt(x * x + y * y) / r);
    }
    check(Fn::Atan2, ys, xs, "directions of unit vectors");
}

TEST(LibmAccuracy, Atan2AtTheTableStepsAndQuadrants) {
    const int n = samples() / 10;
    std::mt19937_64 g(22);
    std::uniform_real_distribution<double> unit(1.0, 2.0);
    std::vector<double> ys, xs;
    const auto add = [&](double y, double x) {
        for (const double sy : {1.0, -1.0}) {
            for (const double sx : {1.0, -1.0}) {
                ys.push_back(sy * y);
                xs.push_back(sx * x);
                ys.push_back(sy * x);  // the other octant
                xs.push_back(sx * y);
            }
        }
    };
    // t = y/x next to each index step (i + 1/2)/128 and each table point
    // i/128, a few ulps either side, and t next to 1 (|y| = |x|).
    for (int i = 0; i <= 128; ++i) {
        for (const double offset : {0.5, 0.0}) {
            const double t = (i + offset) / 128.0;
            if (t > 1.0) continue;
            for (int k = 0; k < 8; ++k) {
                const double x = unit(g);
                double y = t * x;
                for (int s = -3; s <= 3; ++s) {
                    add(y, x);
                    y = std::nextafter(y, s < 0 ? -kInf : kInf);
                }
            }
        }
    }
    for (int k = 0; k < n; ++k) {
        const double x = unit(g) * std::ldexp(1.0, static_cast<int>(g() % 200) - 100);
        add(x, x);
        add(std::nextafter(x, 0.0), x);
        add(std::nextafter(x, kInf), x);
        // Next to the axes: one coordinate tiny against the other.
        add(x * std::ldexp(1.0, -static_cast<int>(g() % 1000)), x);
    }
    check(Fn::Atan2, ys, xs, "table steps, |y| = |x|, next to the axes");
}

TEST(LibmAccuracy, Atan2SpecialValues) {
    const double pi = nearest([](mpfr_t v) { mpfr_const_pi(v, MPFR_RNDN); });
    const double pio2 = pi / 2, pio4 = pi / 4;
    const double pi3o4 = nearest([](mpfr_t v) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_ui(v, v, 3, MPFR_RNDN);
        mpfr_div_2ui(v, v, 2, MPFR_RNDN);
    });
    const struct {
        double y, x, want;
    } rows[] = {
        {0.0, 0.0, 0.0},        {-0.0, 0.0, -0.0},      {0.0, -0.0, pi},        {-0.0, -0.0, -pi},
        {0.0, 1.0, 0.0},        {-0.0, 1.0, -0.0},      {0.0, -1.0, pi},        {-0.0, -1.0, -pi},
        {0.0, kInf, 0.0},       {-0.0, kInf, -0.0},     {0.0, -kInf, pi},       {-0.0, -kInf, -pi},
        {1.0, 0.0, pio2},       {-1.0, 0.0, -pio2},     {1.0, -0.0, pio2},      {-1.0, -0.0, -pio2},
        {kInf, 0.0, pio2},      {-kInf, -0.0, -pio2},   {kInf, 5.0, pio2},      {-kInf, -5.0, -pio2},
        {kInf, kInf, pio4},     {-kInf, kInf, -pio4},   {kInf, -kInf, pi3o4},   {-kInf, -kInf, -pi3o4},
        {1.0, kInf, 0.0},       {-1.0, kInf, -0.0},     {1.0, -kInf, pi},       {-1.0, -kInf, -pi},
        {1.0, 1.0, pio4},       {-1.0, -1.0, -pi3o4},   {1e300, 1e300, pio4},   {0x1p-1074, 0x1p-1074, pio4},
        {0x1p-1074, 1.0, 0x1p-1074}, {-0x1p-1074, 0x1p1023, -0.0}, {0x1p-1074, -1.0, pi},
        {1e-300, -1e300, pi},   {1e300, 1e-300, pio2},  {-1e300, -1e-300, -pio2},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(bitsOf(zenqauv::libm::atan2(r.y, r.x)), bitsOf(r.want)) << r.y << " " << r.x;
    }
    for (const double v : {0.0, -0.0, 1.0, -1.0, kInf, -kInf, kNaN}) {
        EXPECT_TRUE(std::isnan(zenqauv::libm::atan2(kNaN, v))) << v;
        EXPECT_TRUE(std::isnan(zenqauv::libm::atan2(v, kNaN))) << v;
    }
}

// ---------------------------------------------------------------- exp

TEST(LibmAccuracy, ExpRandomArguments) {
    const int n = samples();
    check(Fn::Exp, uniform(-745.2, 709.8, n, 31), "x in [-745.2, 709.8]");
    check(Fn::Exp, uniform(-1.0, 1.0, n, 32), "|x| < 1");
    check(Fn::Exp, uniform(-0.0027, 0.0027, n, 33), "|x| < ln2/256 (no table step)");
    check(Fn::Exp, patterns(0, 1031, n, 34), "|x| < 512 any size (bit patterns)");
    check(Fn::Exp, uniform(-745.2, -708.3, n, 35), "subnormal results");
    check(Fn::Exp, uniform(700.0, 709.79, n, 36), "the last octaves below overflow");
    // The callers: the dark signals (0.0665 (T - 22.5), (T + 40) 0.1 and
    // (T + 15) 0.1 for sensor temperatures -40..125 C, tunings changed), and
    // the standard atmosphere, -height / 9100 for heights -500..9000 m.
    check(Fn::Exp, uniform(-5.0, 20.0, n, 37), "dark signals, -5 .. 20");
    check(Fn::Exp, uniform(-1.0, 0.06, n, 38), "standard atmosphere, -1 .. 0.06");
}

TEST(LibmAccuracy, ExpTableStepsAndEnds) {
    std::vector<double> xs;
    // Arguments at the steps ln2/128 (i + 1/2) where the table entry changes,
    // and at the table points, over the whole range.
    for (long i = -137600; i <= 131100; i += 7) {
        for (const double off : {0.5, 0.0}) {
            xs.push_back(nearest([&](mpfr_t v) {
                mpfr_const_log2(v, MPFR_RNDN);
                mpfr_mul_d(v, v, static_cast<double>(i) + off, MPFR_RNDN);
                mpfr_div_2ui(v, v, 7, MPFR_RNDN);
            }));
        }
    }
    check(Fn::Exp, around(xs, 2), "next to the table steps");
    // The overflow and underflow thresholds and the edge of the subnormals.
    const double ends[] = {0x1.62e42fefa39efp+9, 0x1.62e42fefa39f0p+9, 709.0, 710.0,
                           -0x1.74910d52d3051p+9, -0x1.74910d52d3052p+9, -745.0, -746.0,
                           -0x1.6232bdd7abcd2p+9,  // exp = 2^-1022, about
                           -708.3964185322641, -0x1.74385446d71c3p+9};
    check(Fn::Exp, around(std::vector<double>(std::begin(ends), std::end(ends)), 2000), "next to the ends");
    // Tiny arguments: e^x rounds to 1, or to the neighbours of 1.
    check(Fn::Exp, around({0x1p-53, -0x1p-53, 0x1p-54, -0x1p-54, 0x1p-30, -0x1p-30, 0x1p-1022, 0x1p-1074}, 200),
          "tiny arguments");
}

TEST(LibmAccuracy, ExpSpecialValues) {
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(0.0)), bitsOf(1.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(-0.0)), bitsOf(1.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(1.0)), bitsOf(0x1.5bf0a8b145769p+1));  // e correctly rounded
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(kInf)), bitsOf(kInf));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(-kInf)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(1e300)), bitsOf(kInf));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(-1e300)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(0x1.62e42fefa39efp+9)), bitsOf(0x1.fffffffffff2ap+1023));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(0x1.62e42fefa39f0p+9)), bitsOf(kInf));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(-0x1.74910d52d3051p+9)), bitsOf(0x1p-1074));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp(-0x1.74910d52d3052p+9)), bitsOf(0.0));
    EXPECT_TRUE(std::isnan(zenqauv::libm::exp(kNaN)));
    EXPECT_TRUE(std::isnan(zenqauv::libm::exp(-kNaN)));
}

// ---------------------------------------------------------------- exp10

TEST(LibmAccuracy, Exp10RandomArguments) {
    const int n = samples();
    check(Fn::Exp10, uniform(-323.7, 308.3, n, 41), "x in [-323.7, 308.3]");
    check(Fn::Exp10, uniform(-1.0, 1.0, n, 42), "|x| < 1");
    check(Fn::Exp10, patterns(0, 1031, n, 43), "|x| < 512 any size (bit patterns)");
    check(Fn::Exp10, uniform(-323.7, -307.6, n, 44), "subnormal results");
    // The Sun series: 10^(1e-9 (30570 - ...)) and 10^(1e-9 radius terms),
    // |x| below 2e-5 for any date in the millennia around now.
    check(Fn::Exp10, uniform(-2e-5, 2e-5, n, 45), "the Sun's radius vector, |x| < 2e-5");
}

TEST(LibmAccuracy, Exp10ExactPowersAndEnds) {
    // 10^0 .. 10^22 are doubles: exactly those.
    double p = 1.0;
    for (int k = 0; k <= 22; ++k) {
        EXPECT_EQ(bitsOf(zenqauv::libm::exp10(k)), bitsOf(p)) << k;
        p *= 10.0;
    }
    std::vector<double> xs;
    for (int k = -323; k <= 308; ++k) xs.push_back(k);
    check(Fn::Exp10, around(xs, 3), "integers and their neighbours");
    check(Fn::Exp10, around({308.25471555991675, 308.2547155599167, -323.3062153431158, -323.60724533877976,
                             -307.6526555685888},
                            2000),
          "next to the ends");
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(0.0)), bitsOf(1.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(-0.0)), bitsOf(1.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(kInf)), bitsOf(kInf));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(-kInf)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(400.0)), bitsOf(kInf));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(-400.0)), bitsOf(0.0));
    EXPECT_EQ(bitsOf(zenqauv::libm::exp10(-1e300)), bitsOf(0.0));
    EXPECT_TRUE(std::isnan(zenqauv::libm::exp10(kNaN)));
}

// ---------------------------------------------------------------- tan

TEST(LibmAccuracy, TanRandomArguments) {
    const int n = samples();
    check(Fn::Tan, uniform(-0.7854, 0.7854, n, 51), "|x| <= pi/4");
    check(Fn::Tan, uniform(-6.2832, 6.2832, n, 52), "|x| < 2 pi");
    check(Fn::Tan, uniform(-1.0e4, 1.0e4, n, 53), "|x| < 1e4");
    check(Fn::Tan, uniform(-1048576.0, 1048576.0, n, 54), "|x| < 2^20");
    check(Fn::Tan, patterns(990, 1042, n, 55), "2^-33 < |x| < 2^20 by octave");
    check(Fn::Tan, patterns(1043, 2046, n / 4, 56), "2^20 <= |x| < 2^1024");
    // Bennett's refraction: the cotangent's argument, (h + 7.31 / (h + 4.4))
    // degrees for altitudes h from -1 to 89.9 degrees.
    check(Fn::Tan, uniform(0.02, 1.5704, n, 57), "refraction, 0.02 .. 1.5704");
}

TEST(LibmAccuracy, TanNearZerosAndPoles) {
    std::vector<double> xs;
    // The doubles nearest k pi/2 (zeros for even k, poles for odd k) and
    // their neighbours, every k to 3000 and a sparse run beyond 2^20.
    std::vector<long> ks;
    for (long k = 1; k <= 3000; ++k) ks.push_back(k);
    for (long k = 3001; k < (1L << 22); k = k * 1001 / 1000 + 7) ks.push_back(k);
    for (const long k : ks) {
        for (const long sign : {1L, -1L}) {
            xs.push_back(nearest([&](mpfr_t v) {
                mpfr_const_pi(v, MPFR_RNDN);
                mpfr_mul_si(v, v, sign * k, MPFR_RNDN);
                mpfr_div_2ui(v, v, 1, MPFR_RNDN);
            }));
        }
    }
    // The doubles nearest to a multiple of pi/2 of the whole range.
    for (const double h : {0x1.6ac5b262ca1ffp+849, 0x1.8c3d3d8a2a4e9p+1008, 0x1.5b86ea8118a0ep+993, 1e22,
                           5.319372648326541e255, 0x1.fffffffffffffp+1023}) {
        xs.push_back(h);
        xs.push_back(-h);
    }
    check(Fn::Tan, around(xs, 2), "next to k pi/2 (zeros and poles)");
    // Either side of pi/4 and of the tiny limit 2^-27.
    check(Fn::Tan, around({0x1.921fb54442d18p-1, -0x1.921fb54442d18p-1, 0x1p-27, -0x1p-27, 0x1p-26}, 1000),
          "next to pi/4 and 2^-27");
}

TEST(LibmAccuracy, TanSpecialValues) {
    for (const double x : {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, -0x1.fffffffffffffp-28}) {
        EXPECT_EQ(bitsOf(zenqauv::libm::tan(x)), bitsOf(x)) << x;
    }
    for (const double x : {kInf, -kInf, kNaN}) EXPECT_TRUE(std::isnan(zenqauv::libm::tan(x))) << x;
}

}  // namespace
