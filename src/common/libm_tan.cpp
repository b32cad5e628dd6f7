// libm_tan.cpp - the library's own tangent.
//
// Given: x in radians, any double. Returned: tan x (tan(-0) = -0, NaN for
// NaN and infinities).
//
// Numerics: below 2^-27 in size tan x is x correctly rounded (x^3/3 is
// under 2^-55.6 of it). Otherwise x = q pi/2 + r, |r| <= pi/4, by the
// reduction of the library's sines and cosines (trig_sincos.cpp: Cody and
// Waite's below 2^20, good to about 2^-87 of r, Payne and Hanek's above),
// sin r and cos r as heads and tails by the accurate forms of trig_kernel.h
// (about 2^-63 relative), and tan x = sin r / cos r for even
// q, -cos r / sin r for odd q: the quotient of the heads, the remainder of
// that rounded quotient formed exactly (Dekker's product), the tails taken
// in to first order, and the correction added: about 2^-61 relative before
// the one last rounding, so within 0.51 ulp. (Even next to a pole the
// reduced argument keeps its relative accuracy, so does the quotient.)
#include <cmath>
#include <cstdint>

#include "common/libm.h"
#include "common/trig.h"

namespace zenqauv {
namespace libm {
namespace {

using trig::Pair;

// (n.hi + n.lo) / (d.hi + d.lo), rounded once (the tails enter to first
// order: their squares are far below 2^-100 of the heads). The remainder n.hi - qh d.hi with qh and d.hi split in
// halves of 26 bits: the product of the heads lies within 2^-25 of n.hi, so
// their difference is exact (Sterbenz), the other three products are exact
// and their sum is rounded once, at 2^-79 of n.hi.
inline double divide(Pair n, Pair d) {
    const double qh = n.hi / d.hi;
    const double inv = 1.0 / d.hi;  // divided beside qh, not after it
    const Pair qs = trig::split(qh), ds = trig::split(d.hi);
    const double big = n.hi - qs.hi * ds.hi;
    const double small = (qs.hi * ds.lo + qs.lo * ds.hi) + qs.lo * ds.lo;
    const double rest = (big - small) + (n.lo - qh * d.lo);  // n - qh d
    return qh + rest * inv;
}

// sin(hi + lo) and cos(hi + lo) as heads and tails, |hi + lo| <= 0.7854:
// the operations of trig_kernel.h's sinPair and cosPair (the same
// coefficients, the same exact products and sums) with the polynomial
// tails in Estrin's scheme instead of Horner's, which halves their chain
// of dependent operations (the tails are under a tenth and a fiftieth of
// the results, so their own roundings stay below 2^-60 of them). The
// reduced argument's tail lo (up to a dozen ulps of hi from the short
// reduction) enters as lo cos hi and -lo sin hi, each factor to one term
// more than there (z^3 and z^2), so that it is good to 2^-63 of the result
// without normalising the pair first.
inline Pair sinPairEstrin(const trig::Square &s) {
    const Pair cube = trig::twoProduct(s.hi, s.hs, s.zh, trig::split(s.zh));
    const double cubeLo = cube.lo + s.hi * s.zl;
    const double z = s.zh, z2 = z * z;
    const double rest = z * ((trig::kS2 + z * trig::kS3) +
                             z2 * ((trig::kS4 + z * trig::kS5) + z2 * (trig::kS6 + z * trig::kS7)));
    const Pair factor = trig::fastTwoSum(trig::kS1, rest);
    const Pair third = trig::twoProduct(factor.hi, trig::split(factor.hi), cube.hi, trig::split(cube.hi));
    const double small =
        third.lo + ((cube.hi * factor.lo + cubeLo * factor.hi) +
                    s.lo * ((1.0 - 0.5 * z) + z2 * (trig::kC1 + z * trig::kC2)));
    const Pair head = trig::fastTwoSum(s.hi, third.hi);
    return trig::fastTwoSum(head.hi, head.lo + small);
}

inline Pair cosPairEstrin(const trig::Square &s) {
    const double z = s.zh;
    const double half = 0.5 * z;
    const double w = 1.0 - half;
    const double e = (1.0 - w) - half;
    const Pair zs = trig::split(z);
    const Pair z2 = trig::twoProduct(z, zs, z, zs);
    const double z2Lo = z2.lo + 2.0 * (z * s.zl);
    const Pair quartic = trig::twoProduct(trig::kC1, Pair{trig::kC1Hi, trig::kC1Lo}, z2.hi, trig::split(z2.hi));
    const double zz = z2.hi;
    const double rest =
        (zz * z) * ((trig::kC2 + z * trig::kC3) + zz * ((trig::kC4 + z * trig::kC5) + zz * trig::kC6));
    const double small =
        (e + quartic.lo) +
        ((trig::kC1 * z2Lo + rest) - (0.5 * s.zl + (s.hi * s.lo) * (1.0 + z * (trig::kS1 + z * trig::kS2))));
    const Pair head = trig::fastTwoSum(w, quartic.hi);
    return trig::fastTwoSum(head.hi, head.lo + small);
}

}  // namespace

double tan(double x) {
    const double ax = std::fabs(x);
    if (ax < 0x1p-27) return x;
    if (!(ax < HUGE_VAL)) return x - x;
    // The reduction of sincosValues (trig_sincos.cpp): the short one, the
    // exact one near a multiple of pi/2, the integer one from 2^20 on.
    double hi = x, lo = 0.0;
    unsigned q = 0;
    if (!(ax <= trig::kPio4)) {
        if (ax < trig::kMediumLimit) {
            double shifted;
            Pair r = trig::reduceShortCore(x, shifted);
            if (std::fabs(r.hi) < trig::kShortReduceLimit) r = trig::reduceMediumCore(x, shifted);
            hi = r.hi;
            lo = r.lo;
            q = static_cast<unsigned>(trig::bitsAs<std::uint64_t>(shifted) & 1u);
        } else {
            const trig::Reduced r = trig::reduceLarge(x);
            hi = r.hi;
            lo = r.lo;
            q = r.q;
        }
    }
    const trig::Square s = trig::square(hi, lo);
    const Pair sine = sinPairEstrin(s), cosine = cosPairEstrin(s);
    // Odd quadrants: tan x = -cos r / sin r.
    const bool odd = (q & 1u) != 0;
    const Pair n = odd ? Pair{-cosine.hi, -cosine.lo} : sine;
    const Pair d = odd ? sine : cosine;
    return divide(n, d);
}

}  // namespace libm
}  // namespace zenqauv
