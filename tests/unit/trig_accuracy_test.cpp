// The library's sines and cosines against MPFR's correctly rounded values:
// seeded arguments over each range the routines pass, the doubles and floats
// nearest the multiples of pi/2, large arguments and the special values.
// Double results must lie within 1 ulp of the exact value (the worst seen
// is printed), float results must be the correctly rounded ones. ZENQAUV_TRIG_SAMPLES sets the number of
// random arguments per range (default 100000).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "bit_checksum.h"
#include "common/trig.h"

namespace {

int samples() { return bits::samples("ZENQAUV_TRIG_SAMPLES"); }
using bits::bitsOf;


// Exact values at 160 bits and the error of a double in ulps of the exact value.
class Exact {
public:
    Exact() {
        mpfr_inits2(160, x_, y_, d_, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(f_, 24);
    }
    ~Exact() {
        mpfr_clears(x_, y_, d_, static_cast<mpfr_ptr>(nullptr));
        mpfr_clear(f_);
    }
    double ulps(double x, double got, bool cosine) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        if (cosine) mpfr_cos(y_, x_, MPFR_RNDN); else mpfr_sin(y_, x_, MPFR_RNDN);
        mpfr_sub_d(d_, y_, got, MPFR_RNDN);
        // ulp of the exact value in double: 2^(exponent - 53), exponent with y in [2^(e-1), 2^e)
        const long e = mpfr_get_exp(y_);
        mpfr_mul_2si(d_, d_, 53 - e, MPFR_RNDN);
        return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
    }
    float rounded(float x, bool cosine) {
        mpfr_set_flt(x_, x, MPFR_RNDN);
        if (cosine) mpfr_cos(f_, x_, MPFR_RNDN); else mpfr_sin(f_, x_, MPFR_RNDN);
        return mpfr_get_flt(f_, MPFR_RNDN);
    }
    // The double nearest k pi/2 + offset.
    double nearestMultiple(long k, double offset = 0.0) {
        mpfr_const_pi(y_, MPFR_RNDN);
        mpfr_mul_si(y_, y_, k, MPFR_RNDN);
        mpfr_div_2ui(y_, y_, 1, MPFR_RNDN);
        mpfr_add_d(y_, y_, offset, MPFR_RNDN);
        return mpfr_get_d(y_, MPFR_RNDN);
    }

private:
    mpfr_t x_, y_, d_, f_;
};

struct Worst {
    double ulps = 0.0, x = 0.0;
    void see(double u, double at) {
        if (u > ulps) {
            ulps = u;
            x = at;
        }
    }
};

constexpr double kDoubleBound = 1.0;

// Checks sin, cos and sincos of every argument; returns the worst errors.
void checkDoubles(const std::vector<double> &xs, const char *what) {
    Exact exact;
    Worst ws, wc;
    for (const double x : xs) {
        const double s = zenqauv::sin(x), c = zenqauv::cos(x);
        double s2, c2;
        zenqauv::sincos(x, s2, c2);
        ASSERT_EQ(bitsOf(s), bitsOf(s2)) << "sincos differs from sin at " << x;
        ASSERT_EQ(bitsOf(c), bitsOf(c2)) << "sincos differs from cos at " << x;
        ws.see(exact.ulps(x, s, false), x);
        wc.see(exact.ulps(x, c, true), x);
    }
    std::printf("%-28s %8zu arguments: sin max %.4f ulp (at %a), cos max %.4f ulp (at %a)\n", what,
                xs.size(), ws.ulps, ws.x, wc.ulps, wc.x);
    EXPECT_LE(ws.ulps, kDoubleBound) << what << ": sin at " << ws.x;
    EXPECT_LE(wc.ulps, kDoubleBound) << what << ": cos at " << wc.x;
}

std::vector<double> uniform(double lo, double hi, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(static_cast<size_t>(n));
    for (double &x : v) x = u(g);
    return v;
}

// Arguments spread evenly in log |x| from 2^lo to 2^hi, both signs.
std::vector<double> logUniform(int lo, int hi, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> e(lo, hi);
    std::vector<double> v(static_cast<size_t>(n));
    for (double &x : v) x = std::exp2(e(g)) * ((g() & 1) ? -1.0 : 1.0);
    return v;
}

TEST(TrigAccuracy, DoubleRangesTheRoutinesUse) {
    const int n = samples();
    // The kernel interval; reduced angles (-2 pi, 2 pi); nutation and
    // sidereal arguments, degrees to radians of any angle; the medium range.
    const struct {
        double lo, hi;
        const char *what;
    } ranges[] = {
        {-0.7854, 0.7854, "|x| <= pi/4"},
        {-6.2832, 6.2832, "|x| < 2 pi"},
        {-120.0, 120.0, "|x| < 120 (nutation)"},
        {-1.0e4, 1.0e4, "|x| < 1e4"},
        {-1048576.0, 1048576.0, "|x| < 2^20"},
    };
    unsigned seed = 1;
    for (const auto &r : ranges) checkDoubles(uniform(r.lo, r.hi, n, seed++), r.what);
    checkDoubles(logUniform(-40, 20, n, seed++), "2^-40 < |x| < 2^20 by octave");
    checkDoubles(logUniform(20, 1024, n / 4, seed++), "2^20 <= |x| < 2^1024");
}

TEST(TrigAccuracy, DoublesNearMultiplesOfHalfPi) {
    Exact exact;
    std::vector<double> xs;
    // Every multiple up to 3000, then a sparse run to 2^22 (both sides of
    // the medium range's limit), each with its two neighbours.
    std::vector<long> ks;
    for (long k = 1; k <= 3000; ++k) ks.push_back(k);
    for (long k = 3001; k < (1L << 22); k = k * 1001 / 1000 + 7) ks.push_back(k);
    for (const long k : ks) {
        for (const long sign : {1L, -1L}) {
            const double m = exact.nearestMultiple(sign * k);
            xs.push_back(m);
            xs.push_back(std::nextafter(m, 0.0));
            xs.push_back(std::nextafter(m, 2.0 * m));
        }
    }
    // The double closest to a multiple of pi/2 over the whole range
    // (6381956970095103 2^797), the first multiples, and other large ones.
    const double hard[] = {0x1.6ac5b262ca1ffp+849, 0x1.8c3d3d8a2a4e9p+1008, 0x1.5b86ea8118a0ep+993,
                           0x1.921fb54442d18p+0,   0x1.921fb54442d18p+1,    0x1.2d97c7f3321d2p+1,
                           0x1.f6a7a2955385ep+2,   0x1.0000000000000p+1023, 0x1.fffffffffffffp+1023,
                           1e22,                   5.319372648326541e255};
    for (const double h : hard) {
        xs.push_back(h);
        xs.push_back(-h);
    }
    checkDoubles(xs, "near multiples of pi/2");
}

TEST(TrigAccuracy, DoublesEitherSideOfTheShortReductionsLimit) {
    // The short reduction serves reduced arguments from 2^-13 on and hands
    // the nearer ones to the exact reduction. Its second step loses bits
    // where the reduced argument is about k 2^-34 (the product with the
    // second part of pi/2) and of the other sign, which for the largest
    // multiples lies just inside the limit.
    Exact exact;
    std::vector<double> xs;
    for (const long k : {1L, 2L, 3L, 77L, 1000L, 65536L, 400000L, 600000L, 667544L}) {
        const double kp = static_cast<double>(k) * 0x1p-34;
        for (const double off : {0x1p-13, 0x1.00001p-13, 0x1.fffffp-14, 0x1p-12, 0x1p-20, 0x1p-40, 0.6 * kp,
                                 kp, 1.4 * kp}) {
            for (const long sign : {1L, -1L}) {
                xs.push_back(exact.nearestMultiple(sign * k, off));
                xs.push_back(exact.nearestMultiple(sign * k, -off));
            }
        }
    }
    checkDoubles(xs, "reduced to about 2^-13");
}

TEST(TrigAccuracy, DoubleSpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double x : {nan, inf, -inf}) {
        double s, c;
        zenqauv::sincos(x, s, c);
        EXPECT_TRUE(std::isnan(zenqauv::sin(x)) && std::isnan(zenqauv::cos(x)) && std::isnan(s) &&
                    std::isnan(c))
            << x;
    }
    // Zeros keep their sign in the sine; tiny arguments are their own sine.
    const struct {
        double x, sin, cos;
    } rows[] = {
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {0x1p-1074, 0x1p-1074, 1.0},
        {-0x1p-1022, -0x1p-1022, 1.0},
        {0x1.fffffffffffffp-28, 0x1.fffffffffffffp-28, 1.0},
    };
    for (const auto &r : rows) {
        double s, c;
        zenqauv::sincos(r.x, s, c);
        EXPECT_EQ(bitsOf(zenqauv::sin(r.x)), bitsOf(r.sin)) << r.x;
        EXPECT_EQ(bitsOf(zenqauv::cos(r.x)), bitsOf(r.cos)) << r.x;
        EXPECT_EQ(bitsOf(s), bitsOf(r.sin)) << r.x;
        EXPECT_EQ(bitsOf(c), bitsOf(r.cos)) << r.x;
    }
}

// Checks sinf, cosf and sincosf of every argument against correct rounding.
void checkFloats(const std::vector<float> &xs, const char *what) {
    Exact exact;
    long wrong = 0;
    for (const float x : xs) {
        const float s = zenqauv::sinf(x), c = zenqauv::cosf(x);
        float s2, c2;
        zenqauv::sincosf(x, s2, c2);
        const float es = exact.rounded(x, false), ec = exact.rounded(x, true);
        const bool ok = bitsOf(s) == bitsOf(es) && bitsOf(c) == bitsOf(ec) &&
                        bitsOf(s2) == bitsOf(s) && bitsOf(c2) == bitsOf(c);
        if (!ok && wrong++ < 10) {
            ADD_FAILURE() << what << ": x = " << std::hexfloat << x << " sin " << s << "/" << s2
                          << " want " << es << ", cos " << c << "/" << c2 << " want " << ec;
        }
    }
    std::printf("%-28s %8zu arguments: %ld not correctly rounded\n", what, xs.size(), wrong);
    EXPECT_EQ(wrong, 0);
}

TEST(TrigAccuracy, FloatsTheSunSeriesPasses) {
    // The Sun series passes reduced angles (|x| < 2 pi), three times a
    // reduced angle, and the long-period arguments, all well inside 64.
    const int n = samples();
    std::mt19937 g(7);
    std::vector<float> xs;
    std::uniform_real_distribution<float> u(-64.0f, 64.0f);
    for (int i = 0; i < n; ++i) xs.push_back(u(g));
    // Random bit patterns below 64 in size (every octave equally).
    for (int i = 0; i < n; ++i) {
        uint32_t b = g() % 0x42800000u | (g() & 0x80000000u);
        float x;
        std::memcpy(&x, &b, sizeof x);
        xs.push_back(x);
    }
    checkFloats(xs, "floats |x| < 64");
}

TEST(TrigAccuracy, FloatsNearMultiplesOfHalfPiAndBeyond) {
    Exact exact;
    std::vector<float> xs;
    // 1024 floats either side of each multiple of pi/2 up to 200 pi/2,
    // then large and special arguments.
    for (long k = -200; k <= 200; ++k) {
        const float m = static_cast<float>(exact.nearestMultiple(k));
        float a = m, b = m;
        for (int i = 0; i < 1024; ++i) {
            xs.push_back(a);
            xs.push_back(b);
            a = std::nextafter(a, -INFINITY);
            b = std::nextafter(b, INFINITY);
        }
    }
    for (float x = 64.0f; x < 3e38f; x *= 1.37f) {
        xs.push_back(x);
        xs.push_back(-std::nextafter(x, 0.0f));
    }
    for (const float x : {0.0f, -0.0f, 0x1p-149f, -0x1p-126f, 0x1.fffffep-13f, 0x1p-12f,
                          0x1.921fb6p+0f, 3.4028235e38f, 0x1.99bc5cp+27f, 0x1.f6a7a2p+2f})
        xs.push_back(x);
    checkFloats(xs, "floats near k pi/2, large");

    for (const float x : {NAN, INFINITY, -INFINITY}) {
        float s, c;
        zenqauv::sincosf(x, s, c);
        EXPECT_TRUE(std::isnan(zenqauv::sinf(x)) && std::isnan(zenqauv::cosf(x)) && std::isnan(s) &&
                    std::isnan(c))
            << x;
    }
    EXPECT_EQ(bitsOf(zenqauv::sinf(-0.0f)), bitsOf(-0.0f));
}

TEST(TrigRuns, RunsAreTheSingleValuesBitForBit) {
    // Arguments of every kind, in runs of every length up to 9 and one long run.
    std::vector<double> xs = logUniform(-30, 30, 2000, 11);
    for (const double x : uniform(-7.0, 7.0, 2000, 12)) xs.push_back(x);
    for (const double x : uniform(-120.0, 120.0, 2000, 13)) xs.push_back(x);
    xs.insert(xs.end(), {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, 1e300});
    std::vector<float> fs;
    for (const double x : uniform(-64.0, 64.0, 2000, 14)) xs.push_back(x);
    for (const double x : xs) fs.push_back(static_cast<float>(x));
    for (const int len : {1, 2, 3, 4, 5, 7, 9, static_cast<int>(xs.size())}) {
        for (size_t at = 0; at + static_cast<size_t>(len) <= xs.size(); at += static_cast<size_t>(len) * 37 + 1) {
            std::vector<double> s(static_cast<size_t>(len)), c(static_cast<size_t>(len));
            std::vector<float> sf(static_cast<size_t>(len)), cf(static_cast<size_t>(len));
            zenqauv::sincosRun(&xs[at], s.data(), c.data(), len);
            zenqauv::sincosfRun(&fs[at], sf.data(), cf.data(), len);
            for (int i = 0; i < len; ++i) {
                const size_t j = at + static_cast<size_t>(i);
                ASSERT_EQ(bitsOf(s[static_cast<size_t>(i)]), bitsOf(zenqauv::sin(xs[j]))) << xs[j];
                ASSERT_EQ(bitsOf(c[static_cast<size_t>(i)]), bitsOf(zenqauv::cos(xs[j]))) << xs[j];
                ASSERT_EQ(bitsOf(sf[static_cast<size_t>(i)]), bitsOf(zenqauv::sinf(fs[j]))) << fs[j];
                ASSERT_EQ(bitsOf(cf[static_cast<size_t>(i)]), bitsOf(zenqauv::cosf(fs[j]))) << fs[j];
            }
        }
    }
}

}  // namespace
