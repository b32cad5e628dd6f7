// remainder.h - fmod(x, y) without the library call, bit for bit, for the
// divisors the library reduces by: 2 pi, and whole numbers of moderate size
// (one revolution in arcseconds, 24 hours, 1).
//
// The remainder of a division is always exactly representable, so any way of
// reaching it exactly gives fmod's result. Below two turns the remainder is x
// or x -+ 2 pi (exact by Sterbenz's lemma). Further out, 2 pi is split into a
// 27-bit head and its tail: n x head is then exact for n up to 2^26, x minus
// it is exact (a multiple of the ulp of x, and no larger than x), n x tail is
// exact, and the last subtraction rounds the exact remainder to itself. The
// quotient n comes from a multiplication by the reciprocal of the divisor
// and may be one off either way: that shows as a remainder below 0 or from
// the divisor on (rounding keeps both tests exact) and is put right with the
// neighbouring quotient. Beyond 2^25 turns, and for NaN and infinities, fmod
// itself answers.
#ifndef ZENQAUV_COMMON_REMAINDER_H
#define ZENQAUV_COMMON_REMAINDER_H

#include <cmath>
#include <cstdint>

namespace zenqauv {

inline double remainderTwoPi(double x) {
    constexpr double y = 6.283185307179586;
    constexpr double head = 6.283185303211212;  // y with its low 26 bits cleared (27 bits left)
    constexpr double tail = y - head;
    static_assert(head + tail == y, "the split of 2 pi is exact");
    constexpr double inverse = 1.0 / y;
    const double a = std::fabs(x);
    if (a < y) return x;
    if (a < 2.0 * y) return x < 0.0 ? -(a - y) : a - y;  // a zero keeps the sign of x
    if (!(a < 0x1p25 * y)) return std::fmod(x, y);
    // The quotient from the reciprocal is the true one or one off either way.
    double n = static_cast<double>(static_cast<std::int32_t>(a * inverse));
    double r = (a - n * head) - n * tail;
    if (r < 0.0) {
        n -= 1.0;
        r = (a - n * head) - n * tail;
    } else if (r >= y) {
        n += 1.0;
        r = (a - n * head) - n * tail;
    }
    return x < 0.0 ? -r : r;
}

// fmod(x, y) for a whole-numbered divisor 1 <= y < 2^21. Below 2^30
// quotients n x y is exact (at most 51 bits, a whole number) and x minus it
// is exact (a multiple of the ulp of x, and no larger than x), so the
// remainder comes out exact. The quotient comes from the reciprocal of y and
// may be one off either way; that shows as a remainder below 0 or from y on,
// and is put right. The sign of x is kept, zeros included.
inline double remainderByWhole(double x, double y) {
    const double a = std::fabs(x);
    if (a < y) return x;
    if (!(a < 0x1p30 * y)) return std::fmod(x, y);
    double n = static_cast<double>(static_cast<std::int32_t>(a * (1.0 / y)));
    double r = a - n * y;
    if (r < 0.0) {
        n -= 1.0;
        r = a - n * y;
    } else if (r >= y) {
        n += 1.0;
        r = a - n * y;
    }
    return std::copysign(r, x);
}

}  // namespace zenqauv

#endif
