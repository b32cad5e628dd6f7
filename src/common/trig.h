// trig.h - the library's own sines and cosines, in double and in float.
//
// Given: an angle in radians (any double or float). Returned: its sine and
// cosine; NaN for NaN and for infinities; the sine of -0 is -0.
//
// Numerics: the same operations on every machine (IEEE additions and
// multiplications, no fused multiply-add), so every platform gives the same
// bits. Double: the argument is reduced by pi/2 to |r| <= pi/4, kept as a
// head and a tail, and the polynomial's leading terms are formed exactly; the
// result is within about half an ulp (0.51 at worst). Float: evaluated in
// double from the float argument and rounded once; when the double lies too
// near a point halfway between two floats for its error to settle the
// rounding, the value is recomputed as a head and tail (about 2^-58
// relative) and rounded from that (about 2^-63 relative), so the float result is the correctly
// rounded one.
#ifndef ZENQAUV_COMMON_TRIG_H
#define ZENQAUV_COMMON_TRIG_H

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/trig_kernel.h"

namespace zenqauv {
namespace trig {

// Any finite x as a reduced argument with its quadrant.
inline Reduced reduce(double x) {
    if (std::fabs(x) <= kPio4) return {x, 0.0, 0u};
    if (std::fabs(x) < kMediumLimit) return reduceMedium(x);
    return reduceLarge(x);
}

// Arguments below these sizes return x (sine) and 1 (cosine) as they are:
// the next term is under half an ulp.
constexpr double kTiny = 0x1p-27;
constexpr float kTinyF = 0x1p-12f;
// Float arguments below this size take the short double evaluation.
constexpr float kShortF = 64.0f;

// The accurate float results, for what the short evaluation leaves open,
// large arguments, infinities and NaN.
float sinfAccurate(float x);
float cosfAccurate(float x);

// A double within this many of its ulps of a halfway point between floats
// (a mantissa whose low 29 bits are 0x10000000) cannot be rounded to float
// on its own: the short evaluation errs by under 4 ulps.
constexpr std::uint64_t kHalfwayWindow = 64;
inline bool nearHalfway(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    const std::uint64_t low = u & 0x1fffffffu;
    return low - (0x10000000u - kHalfwayWindow) < 2 * kHalfwayWindow;
}

// The short double evaluation of a float argument, pi/4 < |x| < 64 or
// smaller: r = x - k pi/2 with pi/2 in two parts (x - k part1 is exact),
// then plain polynomials. False when r is too near zero for that.
struct ShortF {
    double s, c;  // sin r, cos r
    unsigned q;
};
inline bool shortEval(float x, ShortF &out) {
    const double xd = x;
    double r = xd;
    unsigned q = 0;
    if (!(std::fabs(xd) <= kPio4)) {
        const double k = (xd * kTwoOverPi + kRoundShift) - kRoundShift;
        r = (xd - k * kPio2_1) - k * kPio2_1Tail;
        q = static_cast<unsigned>(static_cast<std::int32_t>(k)) & 3u;
        if (std::fabs(r) < 0x1p-20) return false;
    }
    const double z = r * r;
    out.s = r + (r * z) * (kS1 + z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * (kS6 + z * kS7))))));
    out.c = (1.0 - 0.5 * z) +
            (z * z) * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6)))));
    out.q = q;
    return true;
}

}  // namespace trig

#ifdef ZENQAUV_PLATFORM_TRIG
// The comparison build of the benchmarks only: the platform's libm instead.
inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline void sincos(double x, double &sine, double &cosine) {
    sine = std::sin(x);
    cosine = std::cos(x);
}
inline float sinf(float x) { return std::sin(x); }
inline float cosf(float x) { return std::cos(x); }
inline void sincosf(float x, float &sine, float &cosine) {
    sine = std::sin(x);
    cosine = std::cos(x);
}
#else
inline double sin(double x) {
    if (std::fabs(x) < trig::kTiny) return x;
    if (!(std::fabs(x) < HUGE_VAL)) return x - x;
    const trig::Reduced r = trig::reduce(x);
    const trig::Square s = trig::square(r.hi, r.lo);
    switch (r.q) {
        case 0: return trig::sinPair(s).hi;
        case 1: return trig::cosPair(s).hi;
        case 2: return -trig::sinPair(s).hi;
        default: return -trig::cosPair(s).hi;
    }
}

inline double cos(double x) {
    if (std::fabs(x) < trig::kTiny) return 1.0;
    if (!(std::fabs(x) < HUGE_VAL)) return x - x;
    const trig::Reduced r = trig::reduce(x);
    const trig::Square s = trig::square(r.hi, r.lo);
    switch (r.q) {
        case 0: return trig::cosPair(s).hi;
        case 1: return -trig::sinPair(s).hi;
        case 2: return -trig::cosPair(s).hi;
        default: return trig::sinPair(s).hi;
    }
}

// Both at once: one reduction and one square for the two.
inline void sincos(double x, double &sine, double &cosine) {
    if (std::fabs(x) < trig::kTiny) {
        sine = x;
        cosine = 1.0;
        return;
    }
    if (!(std::fabs(x) < HUGE_VAL)) {
        sine = cosine = x - x;
        return;
    }
    const trig::Reduced r = trig::reduce(x);
    const trig::Square s = trig::square(r.hi, r.lo);
    const double sr = trig::sinPair(s).hi, cr = trig::cosPair(s).hi;
    switch (r.q) {
        case 0: sine = sr; cosine = cr; break;
        case 1: sine = cr; cosine = -sr; break;
        case 2: sine = -sr; cosine = -cr; break;
        default: sine = -cr; cosine = sr; break;
    }
}

inline float sinf(float x) {
    if (std::fabs(x) < trig::kTinyF) return x;
    trig::ShortF e;
    if (!(std::fabs(x) < trig::kShortF) || !trig::shortEval(x, e)) return trig::sinfAccurate(x);
    const double v = (e.q & 1u) ? e.c : e.s;
    if (trig::nearHalfway(v)) return trig::sinfAccurate(x);
    const float f = static_cast<float>(v);
    return (e.q & 2u) ? -f : f;
}

inline float cosf(float x) {
    if (std::fabs(x) < trig::kTinyF) return 1.0f;
    trig::ShortF e;
    if (!(std::fabs(x) < trig::kShortF) || !trig::shortEval(x, e)) return trig::cosfAccurate(x);
    const double v = (e.q & 1u) ? e.s : e.c;
    if (trig::nearHalfway(v)) return trig::cosfAccurate(x);
    const float f = static_cast<float>(v);
    return ((e.q + 1u) & 2u) ? -f : f;
}

inline void sincosf(float x, float &sine, float &cosine) {
    if (std::fabs(x) < trig::kTinyF) {
        sine = x;
        cosine = 1.0f;
        return;
    }
    trig::ShortF e;
    if (!(std::fabs(x) < trig::kShortF) || !trig::shortEval(x, e)) {
        sine = trig::sinfAccurate(x);
        cosine = trig::cosfAccurate(x);
        return;
    }
    const double vs = (e.q & 1u) ? e.c : e.s;
    const double vc = (e.q & 1u) ? e.s : e.c;
    const float fs = trig::nearHalfway(vs) ? trig::sinfAccurate(x)
                                           : ((e.q & 2u) ? -static_cast<float>(vs) : static_cast<float>(vs));
    const float fc = trig::nearHalfway(vc) ? trig::cosfAccurate(x)
                                           : (((e.q + 1u) & 2u) ? -static_cast<float>(vc) : static_cast<float>(vc));
    sine = fs;
    cosine = fc;
}
#endif

// Runs of arguments: sine[i], cosine[i] of x[i] for i < n, each exactly the
// value of the single forms above.
void sincosRun(const double *x, double *sine, double *cosine, int n);
void sincosfRun(const float *x, float *sine, float *cosine, int n);

}  // namespace zenqauv

#endif
