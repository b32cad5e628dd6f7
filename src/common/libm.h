// libm.h - the library's own arc tangent, exponentials and tangent, in
// double: the last functions it took from the platform's libm whose results
// IEEE 754 does not fix (sqrt and fmod, which it does fix, are still the
// platform's).
//
// Given: atan2(y, x) the coordinates of a point (any doubles); exp(x) and
// exp10(x) an exponent (any double); tan(x) an angle in radians (any
// double). Returned: atan2 the angle of the point in [-pi, pi] radians; e^x
// and 10^x; tan x. Special values as C99 Annex F gives them: signed zeros
// kept (atan2(+-0, +0) = +-0, atan2(+-0, -0) = +-pi, tan(-0) = -0), the
// infinities of atan2 at the multiples of pi/4, exp(-inf) = +0, exp(+inf) =
// +inf, NaN for NaN and for tan(+-inf); e^x and 10^x overflow to +inf and
// underflow through the subnormals to +0 where the exact value does.
//
// Numerics: the same operations on every machine (IEEE additions,
// multiplications and divisions rounded to nearest, no fused multiply-add:
// built with -ffp-contract=off), so glibc, musl and bionic give the same
// bits. Each result is formed as a head and a tail good to about 2^-59
// relative and rounded once, within 0.51 ulp of the exact value (0.5 is
// correct rounding; measured against MPFR in tests/libm_accuracy_test.cpp,
// figures in docs/numerics-libm.md):
//   - atan2: |y| and |x| in order, a = min, b = max; t = a/b is taken to
//     the nearest c = i/128, atan t = atan c + atan u with u = (t - c) /
//     (1 + t c) formed from a and b in head-and-tail arithmetic, |u| <=
//     1/256, atan c from a table (head and tail), atan u from its series to
//     u^9; then pi/2 - R, pi - R or pi/2 + R by the quadrant, in pairs.
//   - exp: x = (128 k + j) ln2/128 + r, |r| <= ln2/256 (a Cody-Waite
//     reduction, ln 2/128 in a 35-bit head and a tail), e^x = 2^k 2^(j/128)
//     (1 + p(r)), 2^(j/128) from a table (head and tail), p the Taylor
//     series to r^6.
//   - exp10: x = (128 k + j) log10(2)/128 + s reduced the same way in base
//     10, then exp's steps with r = s ln 10; exact powers of ten (10^0 ..
//     10^22) come out exact.
//   - tan: the reduction of the sines and cosines (trig.h) to |r| <= pi/4,
//     sin r and cos r as heads and tails (the accurate forms of
//     trig_kernel.h, 2^-63 relative), and their quotient (or minus the
//     inverse one in odd quadrants) divided out in pairs.
// The tables and constants come from tools/gen/libm_tables.py.
#ifndef ZENQAUV_COMMON_LIBM_H
#define ZENQAUV_COMMON_LIBM_H

#include <cmath>

namespace zenqauv {
namespace libm {

// Declared const: they read nothing but their arguments and constant tables.
__attribute__((const)) double atan2(double y, double x);
__attribute__((const)) double exp(double x);
__attribute__((const)) double exp10(double x);
__attribute__((const)) double tan(double x);

}  // namespace libm

#ifdef ZENQAUV_PLATFORM_TRIG
// The comparison build of the benchmarks only: the platform's libm instead.
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double exp(double x) { return std::exp(x); }
inline double exp10(double x) { return std::pow(10.0, x); }
inline double tan(double x) { return std::tan(x); }
#else
inline double atan2(double y, double x) { return libm::atan2(y, x); }
inline double exp(double x) { return libm::exp(x); }
inline double exp10(double x) { return libm::exp10(x); }
inline double tan(double x) { return libm::tan(x); }
#endif

}  // namespace zenqauv

#endif
