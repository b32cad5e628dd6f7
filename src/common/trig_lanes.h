// trig_lanes.h - sines and cosines of runs of arguments, several lanes at a
// time, written once for every lane width.
//
// Given: n arguments x[0..n-1] (radians), double or float, and the single
// form to use for a step it cannot take in lanes. Returned: their sines and
// cosines in sine[] and cosine[], each bit for bit the single form's value.
//
// Numerics: each lane does the operations of the single forms of trig.h, in
// their order, through the templates of trig_kernel.h (IEEE additions,
// subtractions and multiplications, no fused multiply-add), so the width of
// the lanes never shows in a result. The quadrant comes from the same
// shifted quotient, the signs are set by flipping sign bits (what negation
// does). A step with an argument the short path does not take (tiny, at
// least 2^20, within 2^-13 of a multiple of pi/2 or non-finite for double;
// tiny, at least 64, reduced too near zero or near a float halfway point for
// float) goes to the single forms instead, as do the last few arguments.
//
// Included by each file that builds runs for one kind of register, after
// naming the namespace of the building blocks (ZENQAUV_TRIG_KERNEL_NAMESPACE),
// so that every file's instances stay its own.
#ifndef ZENQAUV_COMMON_TRIG_LANES_H
#define ZENQAUV_COMMON_TRIG_LANES_H

#include <cstdint>
#include <cstring>

#include "common/trig_kernel.h"

namespace zenqauv {
namespace ZENQAUV_TRIG_KERNEL_NAMESPACE {

// The lower limits of the short paths, as trig.h states them.
constexpr double kRunTiny = 0x1p-27;
constexpr double kRunTinyF = 0x1p-12;
constexpr double kRunShortF = 64.0;

template <int N>
struct Lanes {
    typedef double D __attribute__((vector_size(8 * N)));
    typedef std::uint64_t U __attribute__((vector_size(8 * N)));
    typedef float F __attribute__((vector_size(4 * N)));
};

template <int N>
inline typename Lanes<N>::D absolute(typename Lanes<N>::D v) {
    typedef typename Lanes<N>::U U;
    return fromBitsAs<typename Lanes<N>::D>(bitsAs<U>(v) & ~(U{} + (std::uint64_t{1} << 63)));
}
// Flags in the top bit of each lane, made by subtractions rather than
// comparisons (SSE2 compares no 64-bit integers, and the compiler goes lane
// by lane for vectors wider than a register): below(a, c) for 0 <= a < c,
// notBelow(a, c) for a >= c or NaN (a is an absolute value, so a NaN there
// is positive and a - c keeps it so).
template <class U, class D>
inline U below(D a, double c) {
    return bitsAs<U>(a - c);
}
template <class U, class D>
inline U notBelow(D a, double c) {
    return ~bitsAs<U>(a - c);
}
template <int N>
inline bool anyTop(typename Lanes<N>::U flags) {
    std::uint64_t m = 0;
    for (int l = 0; l < N; ++l) m |= flags[l];
    return (m >> 63) != 0;
}

// N double lanes from x; false (nothing written) when a lane needs the
// single form.
template <int N>
__attribute__((always_inline)) inline bool step(const double *x, double *sine, double *cosine) {
    typedef typename Lanes<N>::D D;
    typedef typename Lanes<N>::U U;
    D v;
    std::memcpy(&v, x, sizeof v);
    const D a = absolute<N>(v);
    // NaN and infinities go to the single form too
    if (anyTop<N>(below<U>(a, kRunTiny) | notBelow<U>(a, kMediumLimit))) return false;
    // Below pi/4 the single form skips the reduction; the reduction with
    // k = 0 returns the argument as it is, with a zero tail. Lanes within
    // 2^-13 of a multiple of pi/2 need the exact reduction: the single forms
    // take the step.
    D shifted;
    const PairOf<D> r = reduceShortCore(v, shifted);
    if (anyTop<N>(below<U>(kPio4 - a, 0.0) & below<U>(absolute<N>(r.hi), kShortReduceLimit))) return false;
    const D z = r.hi * r.hi;
    D s, c;
    place(bitsAs<U>(shifted), sinShort(r.hi, r.lo, z), cosShort(r.hi, r.lo, z), s, c);
    std::memcpy(sine, &s, sizeof s);
    std::memcpy(cosine, &c, sizeof c);
    return true;
}

// N float lanes, evaluated in double lanes and rounded once.
template <int N>
__attribute__((always_inline)) inline bool step(const float *x, float *sine, float *cosine) {
    typedef typename Lanes<N>::D D;
    typedef typename Lanes<N>::U U;
    typedef typename Lanes<N>::F F;
    F xf;
    std::memcpy(&xf, x, sizeof xf);
    const D v = __builtin_convertvector(xf, D);
    const D a = absolute<N>(v);
    D s, c;
    U doubt;
    shortFloat(v, s, c, doubt);
    doubt |= below<U>(a, kRunTinyF) | notBelow<U>(a, kRunShortF);
    if (anyTop<N>(doubt)) return false;
    const F sf = __builtin_convertvector(s, F), cf = __builtin_convertvector(c, F);
    std::memcpy(sine, &sf, sizeof sf);
    std::memcpy(cosine, &cf, sizeof cf);
    return true;
}

// Steps of W lanes from argument i while they fit, the single form for a
// step a lane refuses; returns where the steps stopped.
template <int W, class T, class Single>
inline int stepsOf(const T *x, T *sine, T *cosine, int i, int n, Single single) {
    for (; i + W <= n; i += W) {
        if (!step<W>(x + i, sine + i, cosine + i)) single(x + i, sine + i, cosine + i, W);
    }
    return i;
}

// A whole run: steps of the first width while they fit, then of the next,
// and so on, then the single form for the rest.
template <int... Widths, class T, class Single>
inline void runOf(const T *x, T *sine, T *cosine, int n, Single single) {
    int i = 0;
    ((i = stepsOf<Widths>(x, sine, cosine, i, n, single)), ...);
    if (i < n) single(x + i, sine + i, cosine + i, n - i);
}

}  // namespace ZENQAUV_TRIG_KERNEL_NAMESPACE
}  // namespace zenqauv

#endif
