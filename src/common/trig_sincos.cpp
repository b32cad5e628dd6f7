// trig_sincos.cpp - the sine and cosine of one argument, double and float.
//
// Given: x in radians. Returned: sin x and cos x together (NaN for NaN and
// infinities; the sine of -0 is -0).
//
// Numerics: double: the short three-part reduction to |r| <= pi/4 as a head
// and tail (the exact one for arguments within 2^-13 of a multiple of pi/2,
// the integer one from 2^20 on), the short polynomials of trig_kernel.h, the
// quadrant applied by exact negations. Float:
// the short double evaluation from the float argument, r = x - k pi/2 with
// pi/2 in two parts (x minus k times the first part is exact) and plain
// polynomials, each value rounded once to float; where that double lies
// within kHalfwayWindow of its ulps of a halfway point between two floats
// (its own error is under 2^15.6 of them), or the argument is too large or reduces
// too near zero, the accurate form decides.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/trig.h"

namespace zenqauv {
namespace trig {
namespace {

// sin and cos of x = q pi/2 + r from s = sin r and c = cos r: the pair
// swapped for odd q, each value's sign bit flipped where its quadrant
// makes it negative. Selected by masks, not branches: the quadrant of
// successive arguments is as good as random.
typedef std::uint64_t Bits __attribute__((vector_size(16)));
Both placed(double s, double c, unsigned q) {
    const Bits odd = Bits{} - static_cast<std::uint64_t>(q & 1u);
    Bits v, w;
    const Both sc = {s, c}, cs = {c, s};
    std::memcpy(&v, &sc, sizeof v);
    std::memcpy(&w, &cs, sizeof w);
    const std::uint64_t qq = q;
    const Bits sign = {(qq & 2u) << 62, ((qq + 1u) & 2u) << 62};
    const Bits r = ((v & ~odd) | (w & odd)) ^ sign;
    Both out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

bool nearHalfway(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return halfwayOffset(u) == 0;
}

struct ShortF {
    double s, c;  // sin r, cos r
    unsigned q;
};

// False when r is too near zero for the two-part reduction.
bool shortEval(float x, ShortF &out) {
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
    out.s = sinShortF(r, z);
    out.c = cosShortF(z);
    out.q = q;
    return true;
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
    ShortF e;
    if (!(std::fabs(x) < kShortF) || !shortEval(x, e)) return BothF{sinfAccurate(x), cosfAccurate(x)};
    const double vs = (e.q & 1u) ? e.c : e.s;
    const double vc = (e.q & 1u) ? e.s : e.c;
    const float fs = static_cast<float>(vs), fc = static_cast<float>(vc);
    return BothF{nearHalfway(vs) ? sinfAccurate(x) : ((e.q & 2u) ? -fs : fs),
                 nearHalfway(vc) ? cosfAccurate(x) : (((e.q + 1u) & 2u) ? -fc : fc)};
}

}  // namespace trig
}  // namespace zenqauv
