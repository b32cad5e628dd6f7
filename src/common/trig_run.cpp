// trig_run.cpp - sines and cosines of runs of arguments.
//
// Given: n arguments x[0..n-1] (radians), double or float. Returned: their
// sines and cosines in sine[] and cosine[], each bit for bit the value of
// zenqauv::sincos or zenqauv::sincosf for that argument.
//
// Numerics: several arguments at a time in vector lanes (SSE2 on x86-64,
// NEON on AArch64), through the very templates the single forms
// use, so each lane does the single form's operations in its order; the
// quadrant comes from the same shifted quotient, the signs are set by
// flipping sign bits (what negation does). A step with an argument the
// short path does not take (tiny, at least 2^20, within 2^-13 of a multiple
// of pi/2 or non-finite for double; tiny, at least 64, reduced too near zero
// or near a float halfway point for float) is done by the single forms
// instead, as are the last few arguments.
#include <cstdint>
#include <cstring>

// The helpers below pass vectors wider than SSE2's registers; they are
// internal to this file and inlined, so their calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "common/trig.h"

#ifndef ZENQAUV_PLATFORM_TRIG  // the comparison build takes its runs from the platform

namespace zenqauv {
namespace {

// Lanes per step: four, two registers' worth on SSE2 or NEON, so that the
// compiler interleaves two independent chains (measured: faster than two
// lanes by a twentieth for doubles and a fifth for floats).
template <int N>
struct Lanes {
    typedef double D __attribute__((vector_size(8 * N)));
    typedef std::int64_t I __attribute__((vector_size(8 * N)));
    typedef std::uint64_t U __attribute__((vector_size(8 * N)));
};

template <class U, class D>
U bitsOf(D v) {
    U u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}
template <class D, class U>
D fromBits(U u) {
    D v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
template <int N>
typename Lanes<N>::D absolute(typename Lanes<N>::D v) {
    typedef typename Lanes<N>::U U;
    return fromBits<typename Lanes<N>::D>(bitsOf<U>(v) & ~(U{} + (std::uint64_t{1} << 63)));
}
// Flags in the top bit of each lane, made by subtractions rather than
// comparisons (SSE2 compares two doubles at a time, and the compiler goes
// lane by lane for wider vectors): below(a, c) for 0 <= a < c, notBelow(a,
// c) for a >= c or NaN (a is an absolute value, so a NaN there is positive
// and a - c keeps it so).
template <class U, class D>
U below(D a, double c) {
    return bitsOf<U>(a - c);
}
template <class U, class D>
U notBelow(D a, double c) {
    return ~bitsOf<U>(a - c);
}
template <int N>
bool anyTop(typename Lanes<N>::U flags) {
    std::uint64_t m = 0;
    for (int l = 0; l < N; ++l) m |= flags[l];
    return (m >> 63) != 0;
}

constexpr int kDoubleLanes = 4;
constexpr int kFloatLanes = 4;

}  // namespace

void sincosRun(const double *x, double *sine, double *cosine, int n) {
    constexpr int kLanes = kDoubleLanes;
    typedef Lanes<kLanes>::D D2;
    typedef Lanes<kLanes>::U U2;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        D2 v;
        std::memcpy(&v, x + i, sizeof v);
        const D2 a = absolute<kLanes>(v);
        // NaN and infinities go to the single form too
        if (anyTop<kLanes>(below<U2>(a, trig::kTiny) | notBelow<U2>(a, trig::kMediumLimit))) {
            for (int l = 0; l < kLanes; ++l) sincos(x[i + l], sine[i + l], cosine[i + l]);
            continue;
        }
        // Below pi/4 the single form skips the reduction; the reduction with
        // k = 0 returns the argument as it is, with a zero tail. Lanes within
        // 2^-13 of a multiple of pi/2 need the exact reduction: the single
        // forms take the step.
        D2 shifted;
        const trig::PairOf<D2> r = trig::reduceShortCore(v, shifted);
        if (anyTop<kLanes>(below<U2>(trig::kPio4 - a, 0.0) &
                           below<U2>(absolute<kLanes>(r.hi), trig::kShortReduceLimit))) {
            for (int l = 0; l < kLanes; ++l) sincos(x[i + l], sine[i + l], cosine[i + l]);
            continue;
        }
        const D2 z = r.hi * r.hi;
        D2 s, c;
        trig::place(bitsOf<U2>(shifted), trig::sinShort(r.hi, r.lo, z), trig::cosShort(r.hi, r.lo, z), s, c);
        std::memcpy(sine + i, &s, sizeof s);
        std::memcpy(cosine + i, &c, sizeof c);
    }
    for (; i < n; ++i) sincos(x[i], sine[i], cosine[i]);
}

void sincosfRun(const float *x, float *sine, float *cosine, int n) {
    constexpr int kLanes = kFloatLanes;
    typedef Lanes<kLanes>::D D2;
    typedef Lanes<kLanes>::U U2;
    typedef float F2 __attribute__((vector_size(4 * kLanes)));
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        F2 xf;
        std::memcpy(&xf, x + i, sizeof xf);
        const D2 v = __builtin_convertvector(xf, D2);
        const D2 a = absolute<kLanes>(v);
        D2 s, c;
        U2 doubt;
        trig::shortFloat(v, s, c, doubt);
        doubt |= below<U2>(a, static_cast<double>(trig::kTinyF)) | notBelow<U2>(a, static_cast<double>(trig::kShortF));
        if (anyTop<kLanes>(doubt)) {
            for (int l = 0; l < kLanes; ++l) sincosf(x[i + l], sine[i + l], cosine[i + l]);
            continue;
        }
        const F2 sf = __builtin_convertvector(s, F2), cf = __builtin_convertvector(c, F2);
        std::memcpy(sine + i, &sf, sizeof sf);
        std::memcpy(cosine + i, &cf, sizeof cf);
    }
    for (; i < n; ++i) sincosf(x[i], sine[i], cosine[i]);
}

}  // namespace zenqauv

#endif
