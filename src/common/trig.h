// trig.h - the library's own sines and cosines, in double and in float.
//
// Given: an angle in radians (any double or float). Returned: its sine and
// cosine; NaN for NaN and for infinities; the sine of -0 is -0.
//
// Numerics: the same operations on every machine (IEEE additions and
// multiplications, no fused multiply-add), so every platform gives the same
// bits. Double: the argument is reduced by pi/2 to |r| <= pi/4, kept as a
// head and a tail, and short polynomials give the result within 1 ulp (0.78
// at worst seen against MPFR over millions of arguments). Float: evaluated
// in double from the float argument and rounded once; when the double lies
// too near a point halfway between two floats for its error to settle the
// rounding, the value is recomputed as a head and tail (about 2^-63
// relative) and rounded from that, so the float result is the correctly
// rounded one (checked for every float below 64 in size).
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

// Both functions of one argument, sine in lane 0 and cosine in lane 1.
// Declared const (they read nothing but their argument and constant
// tables) and returned as one vector register, so the compiler computes
// sin x and cos x of the same x once when a caller asks for both (it merges
// const calls with register results, not with structure results).
typedef double Both __attribute__((vector_size(16)));
typedef float BothF __attribute__((vector_size(16)));  // lanes 2 and 3 unused
__attribute__((const)) Both sincosValues(double x);
__attribute__((const)) BothF sincosfValues(float x);

// The common case written out at the call (arguments the short reduction
// serves), the rest through sincosValues: the same operations, so the same
// bits. Only in the library's own code, which is built without contraction
// into fused multiply-adds, and in code that asks for it and is built the
// same way (ZENQAUV_TRIG_INLINE: the benchmarks' floor); elsewhere (tests
// and tools, built with the compiler's defaults, which contract on AArch64)
// the out-of-line form is called.
inline Both sincosInline(double x) {
#if defined(ZENQAUV_BUILDING) || defined(ZENQAUV_TRIG_INLINE)
    const double ax = std::fabs(x);
    if (ax >= kTiny && ax < kMediumLimit) {
        double shifted;
        const PairOf<double> r = reduceShortCore(x, shifted);
        if (ax <= kPio4 || std::fabs(r.hi) >= kShortReduceLimit) {
            const double z = r.hi * r.hi;
            double s, c;
            place(bitsAs<std::uint64_t>(shifted), sinShort(r.hi, r.lo, z), cosShort(r.hi, r.lo, z), s, c);
            return Both{s, c};
        }
    }
#endif
    return sincosValues(x);
}

// The same for float: the short evaluation at the call, the accurate form
// and the other arguments through sincosfValues.
inline BothF sincosfInline(float x) {
#if defined(ZENQAUV_BUILDING) || defined(ZENQAUV_TRIG_INLINE)
    const double v = x;
    const double av = std::fabs(v);
    if (av >= static_cast<double>(kTinyF) && av < static_cast<double>(kShortF)) {
        double s, c;
        std::uint64_t doubt;
        shortFloat(v, s, c, doubt);
        if (!(doubt >> 63)) return BothF{static_cast<float>(s), static_cast<float>(c)};
    }
#endif
    return sincosfValues(x);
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
inline double sin(double x) { return trig::sincosInline(x)[0]; }
inline double cos(double x) { return trig::sincosInline(x)[1]; }
inline void sincos(double x, double &sine, double &cosine) {
    const trig::Both v = trig::sincosInline(x);
    sine = v[0];
    cosine = v[1];
}
inline float sinf(float x) { return trig::sincosfInline(x)[0]; }
inline float cosf(float x) { return trig::sincosfInline(x)[1]; }
inline void sincosf(float x, float &sine, float &cosine) {
    const trig::BothF v = trig::sincosfInline(x);
    sine = v[0];
    cosine = v[1];
}
#endif

// Runs of arguments: sine[i], cosine[i] of x[i] for i < n, each exactly the
// value of the single forms above.
#ifdef ZENQAUV_PLATFORM_TRIG
inline void sincosRun(const double *x, double *sine, double *cosine, int n) {
    for (int i = 0; i < n; ++i) sincos(x[i], sine[i], cosine[i]);
}
inline void sincosfRun(const float *x, float *sine, float *cosine, int n) {
    for (int i = 0; i < n; ++i) sincosf(x[i], sine[i], cosine[i]);
}
#else
void sincosRun(const double *x, double *sine, double *cosine, int n);
void sincosfRun(const float *x, float *sine, float *cosine, int n);

namespace trig {
// The lane widths of the runs. kBase: four lanes in two SSE2 registers on
// x86-64, two NEON registers on AArch64, on every machine. kAvx2: x86-64
// with AVX2, four lanes to a register. kAvx512: x86-64 with AVX-512 (F, DQ
// and VL), eight lanes to a register. Every width gives the same bits.
enum class RunWidth { kBase = 0, kAvx2 = 1, kAvx512 = 2 };
// The width the runs use: the widest the machine offers, picked on the
// first run, unless a test or benchmark has forced one.
RunWidth runWidth();
// Makes the runs use width w from now on (for tests and benchmarks, which
// check and time each width; not part of the exported interface). False,
// and nothing changed, when the machine or the build lacks it.
bool forceRunWidth(RunWidth w);
// Whether the machine and the build offer w (forceRunWidth(w) would succeed).
bool offersRunWidth(RunWidth w);
// "sse2", "neon", "avx2" or "avx512".
const char *runWidthName(RunWidth w);
}  // namespace trig
#endif

}  // namespace zenqauv

#endif
