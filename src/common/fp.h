// fp.h - the library's floating-point ground rules and the two conversions
// whose C++ meaning is undefined for out-of-range input.
#ifndef ZENQAUV_COMMON_FP_H
#define ZENQAUV_COMMON_FP_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#ifdef __FAST_MATH__
#error "libzenqauv must not be built with fast-math: its results are defined bit for bit"
#endif

namespace zenqauv {

// Nearest 32-bit float to x (round to nearest, ties to even), with values
// beyond the float range going to +-infinity as IEEE 754 prescribes; written
// out so that no out-of-range double-to-float conversion is ever executed.
inline float toFloat(double x) {
    // FLT_MAX plus half an ulp of FLT_MAX: from here on the nearest float is infinity.
    constexpr double kOverflow = 0x1.ffffffp+127;
    if (x >= kOverflow) return std::numeric_limits<float>::infinity();
    if (x <= -kOverflow) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(x);
}

// x truncated toward zero to a 32-bit signed integer, saturating at the ends of
// the 32-bit range; NaN gives 0.
inline int32_t truncToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483648.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483649.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// True when a and b are the same 64-bit pattern: the test for reusing a
// function value kept with its argument (+0 and -0 differ, a NaN matches
// itself and gives the NaN it gave before).
inline bool sameBits(double a, double b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace zenqauv

#endif
