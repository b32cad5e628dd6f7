// trig_sincos.cpp - the sine and cosine of one argument, double and float.
//
// Given: x in radians. Returned: sin x and cos x together (NaN for NaN and
// infinities; the sine of -0 is -0).
//
// Numerics: double: the short three-part reduction to |r| <= pi/4 as a head
// and tail (the exact one for arguments within 2^-13 of a multiple of pi/2,
// the integer one from 2^20 on), the short polynomials of trig_kernel.h, the
// quadrant applied by exact negations. Float: the short double evaluation
// of trig_kernel.h from the float argument, each value rounded once to
// float; where a double lies within kHalfwayWindow of its ulps of a halfway
// point between two floats (its own error is under 2^15.6 of them), or the
// argument is too large or reduces too near zero, the accurate form decides.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/trig.h"

namespace zenqauv {
namespace trig {
namespace {

Both placed(double s, double c, unsigned q) {
    double sine, cosine;
    place(std::uint64_t{q}, s, c, sine, cosine);
    return Both{sine, cosine};
}

}  // namespace

Both sincosValues(double x) {
    const double ax = std::fabs(x);
    if (ax < kTiny) return Both{x, 1.0};
    double hi = x, lo = 0.0;
    unsigned q = 0;
    if (!(ax <= kPio4)) {
        if (ax < kMediumLimit) {
            double shifted;
            Pair r = reduceShortCore(x, shifted);
            if (std::fabs(r.hi) < kShortReduceLimit) r = reduceMediumCore(x, shifted);
            std::uint64_t bits;
            std::memcpy(&bits, &shifted, sizeof bits);
            hi = r.hi;
            lo = r.lo;
            q = static_cast<unsigned>(bits & 3u);
        } else {
            if (!(ax < HUGE_VAL)) return Both{x - x, x - x};
            const Reduced r = reduceLarge(x);
            hi = r.hi;
            lo = r.lo;
            q = r.q;
        }
    }
    const double z = hi * hi;
    return placed(sinShort(hi, lo, z), cosShort(hi, lo, z), q);
}

BothF sincosfValues(float x) {
    if (std::fabs(x) < kTinyF) return BothF{x, 1.0f};
    if (!(std::fabs(x) < kShortF)) return BothF{sinfAccurate(x), cosfAccurate(x)};
    double s, c;
    std::uint64_t doubt;
    shortFloat(static_cast<double>(x), s, c, doubt);
    if (doubt >> 63) return BothF{sinfAccurate(x), cosfAccurate(x)};
    return BothF{static_cast<float>(s), static_cast<float>(c)};
}

}  // namespace trig
}  // namespace zenqauv
