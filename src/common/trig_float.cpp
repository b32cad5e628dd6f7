// trig_float.cpp - the accurate float sine and cosine.
//
// Given: a float x (radians). Returned: sin x or cos x correctly rounded to
// float (NaN for NaN and infinities).
//
// Numerics: the argument, exact in double, is reduced as the double routines
// reduce it and the function is formed as a head and tail (about 2^-63
// relative, the polynomials' own error). The head rounded to float is the
// correctly rounded result unless it lies exactly halfway between two
// floats (a double carries more than twice a float's bits, so no other
// double rounding can go wrong); then the tail's sign picks the side.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/trig.h"

namespace zenqauv {
namespace trig {
namespace {

float roundPair(Pair p) {
    std::uint64_t u;
    std::memcpy(&u, &p.hi, sizeof u);
    if ((u & 0x1fffffffu) == 0x10000000u && p.lo != 0.0) {
        // Move the head one double ulp towards the tail, off the halfway point.
        u = ((p.lo > 0.0) == (p.hi > 0.0)) ? u + 1 : u - 1;
        double nudged;
        std::memcpy(&nudged, &u, sizeof nudged);
        return static_cast<float>(nudged);
    }
    return static_cast<float>(p.hi);
}

Pair negate(Pair p) { return {-p.hi, -p.lo}; }

// sin x, or cos x as the sine one quadrant on.
float evaluate(float x, bool cosine) {
    const double xd = x;
    if (!(std::fabs(xd) < HUGE_VAL)) return static_cast<float>(xd - xd);
    if (std::fabs(xd) < 0x1p-27) return cosine ? 1.0f : x;
    const Reduced r = reduce(xd);
    const Square s = square(r.hi, r.lo);
    const unsigned q = cosine ? r.q + 1u : r.q;  // cos x = sin(x + pi/2)
    switch (q & 3u) {
        case 0: return roundPair(sinPair(s));
        case 1: return roundPair(cosPair(s));
        case 2: return roundPair(negate(sinPair(s)));
        default: return roundPair(negate(cosPair(s)));
    }
}

}  // namespace

float sinfAccurate(float x) { return evaluate(x, false); }
float cosfAccurate(float x) { return evaluate(x, true); }

}  // namespace trig
}  // namespace zenqauv
