// remainder.h - fmod(x, y) without the library call, bit for bit, for the
// divisors the library reduces by: 2 pi, and whole numbers of moderate size
// (one revolution in arcseconds, 24 hours, 1).
//
// The remainder of a division is always exactly representable, so any way of
// reaching it exactly gives fmod's result. Below two turns the remainder is x
// or x -+ 2 pi (exact by Sterbenz's lemma). Further out, 2 pi is split into a
// 27-bit head and its tail: n x head is then exact for n below 2^26, x minus
// it is exact (the two are within a factor of two), n x tail is exact, and
// the last subtraction rounds the exact remainder to itself. A quotient off
// by one (x / 2 pi rounded up to the next integer) shows as a negative
// remainder and is taken back. Beyond 2^26 turns, and for NaN and
// infinities, fmod itself answers.
#ifndef ZENQAUV_COMMON_REMAINDER_H
#define ZENQAUV_COMMON_REMAINDER_H

#include <cmath>

namespace zenqauv {

inline double remainderTwoPi(double x) {
    constexpr double y = 6.283185307179586;
    constexpr double head = 6.283185303211212;  // y with its low 26 bits cleared (27 bits left)
    constexpr double tail = y - head;
    static_assert(head + tail == y, "the split of 2 pi is exact");
    const double a = std::fabs(x);
    if (a < y) return x;
    if (a < 2.0 * y) return x < 0.0 ? -(a - y) : a - y;  // a zero keeps the sign of x
    if (!(a < 0x1p26 * y)) return std::fmod(x, y);
    double n = std::trunc(a / y);
    double r = (a - n * head) - n * tail;
    if (r < 0.0) {
        n -= 1.0;
        if (n < 2.0) return std::fmod(x, y);
        r = (a - n * head) - n * tail;
    }
    return x < 0.0 ? -r : r;
}

// fmod(x, y) for a whole-numbered divisor 1 <= y < 2^21. Below 2^31
// quotients n x y is exact (at most 52 bits) and x minus it is exact (the two
// are within a factor of two), so the remainder comes out exact; a quotient
// rounded up by the division shows as a negative remainder and is taken back.
// The sign of x is kept, zeros included.
inline double remainderByWhole(double x, double y) {
    const double a = std::fabs(x);
    if (a < y) return x;
    if (!(a < 0x1p31 * y)) return std::fmod(x, y);
    double n = std::trunc(a / y);
    double r = a - n * y;
    if (r < 0.0) {
        n -= 1.0;
        r = a - n * y;
    }
    return std::copysign(r, x);
}

}  // namespace zenqauv

#endif
