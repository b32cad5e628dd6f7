// The exact reduction modulo 2 pi of the Sun series against fmod itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "common/remainder.h"

namespace {

// Equal bits are stricter than ==: 0.0 and -0.0 differ here, so the sign of a zero remainder is
// checked too. Two NaNs match whatever their payload.
bool sameBits(double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, 8);
    std::memcpy(&y, &b, 8);
    return x == y || (std::isnan(a) && std::isnan(b));
}

TEST(RemainderTwoPi, BitForBitAsFmod) {
    const double y = 6.283185307179586;
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> turns(-3e8, 3e8), log(-30.0, 30.0);
    long checked = 0;
    for (int i = 0; i < 2000000; ++i) {
        // Odd passes spread evenly to about 47.7 million turns, past 2^25; even ones spread evenly
        // over the octaves 2^-30 to 2^30, so small arguments are met as well.
        const double x = i % 2 ? turns(rng) : std::copysign(std::exp2(log(rng)), turns(rng));
        ASSERT_TRUE(sameBits(std::fmod(x, y), zenqauv::remainderTwoPi(x))) << x;
        ++checked;
    }
    // Multiples of 2 pi and their neighbours, where the quotient is off by
    // one, near zero and just below the largest quotient done without fmod.
    for (const auto &[from, to] : {std::pair{1, 200000}, std::pair{(1 << 25) - 20000, (1 << 25) + 2}}) {
        for (int k = from; k < to; ++k) {
            double x = static_cast<double>(k) * y;
            // x moves with s: three steps towards zero, then four up, so from the rounded product
            // m the values run from m - 3 ulp to m + 1 ulp.
            for (int s = -3; s <= 3; ++s) {
                const double v = std::nextafter(x, s < 0 ? 0.0 : HUGE_VAL);
                for (double w : {x, v, -x, -v}) {
                    ASSERT_TRUE(sameBits(std::fmod(w, y), zenqauv::remainderTwoPi(w))) << w;
                }
                x = v;
            }
        }
    }
    // Infinities and NaN must give NaN, zeros keep their sign, and the smallest subnormal comes
    // back unchanged.
    for (double x : {0.0, -0.0, y, -y, 2 * y, -2 * y, 1e300, -1e300, HUGE_VAL, -HUGE_VAL,
                     std::nan(""), 4.9e-324, 0x1p26 * y, std::nextafter(0x1p26 * y, 0.0), 0x1p25 * y,
                     std::nextafter(0x1p25 * y, 0.0), std::nextafter(0x1p25 * y, HUGE_VAL)}) {
        EXPECT_TRUE(sameBits(std::fmod(x, y), zenqauv::remainderTwoPi(x))) << x;
    }
    EXPECT_GT(checked, 0);
}

TEST(RemainderByWhole, BitForBitAsFmod) {
    std::mt19937_64 rng(7);
    // Up to 2^45 the quotient passes 2^30 for y = 1 and 24, but stays near 2.7e7 for 1296000; the
    // loop over multiples below takes that one there.
    std::uniform_real_distribution<double> wide(-1e13, 1e13), log(-20.0, 45.0);
    for (double y : {1.0, 24.0, 1296000.0}) {
        for (int i = 0; i < 1000000; ++i) {
            const double x = i % 2 ? wide(rng) : std::copysign(std::exp2(log(rng)), wide(rng));
            ASSERT_TRUE(sameBits(std::fmod(x, y), zenqauv::remainderByWhole(x, y))) << x << " " << y;
        }
        // These products are exact (at most about 1.4e15, under 2^53), so m leaves exactly 0, -m
        // leaves -0.0, and the double just below m leaves nearly y.
        for (const auto &[from, to] : {std::pair{0, 100000}, std::pair{(1 << 30) - 20000, (1 << 30) + 2}}) {
            for (int k = from; k < to; ++k) {
                const double m = static_cast<double>(k) * y;
                for (double w : {m, std::nextafter(m, 0.0), std::nextafter(m, HUGE_VAL), -m,
                                 -std::nextafter(m, 0.0), -std::nextafter(m, HUGE_VAL)}) {
                    ASSERT_TRUE(sameBits(std::fmod(w, y), zenqauv::remainderByWhole(w, y))) << w;
                }
            }
        }
        for (double x : {0.0, -0.0, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), 4.9e-324,
                         0x1p30 * y, std::nextafter(0x1p30 * y, 0.0)}) {
            EXPECT_TRUE(sameBits(std::fmod(x, y), zenqauv::remainderByWhole(x, y))) << x;
        }
    }
}

}  // namespace
