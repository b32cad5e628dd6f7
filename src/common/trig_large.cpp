// trig_large.cpp - reduction of a large argument by multiples of pi/2.
//
// Given: a finite double x with |x| >= 2^20 (radians). Returned: q and r with
// x = q pi/2 + r (q modulo 4), |r| <= pi/4, r as a head and a tail good to
// about 2^-100 relative.
//
// Numerics: Payne and Hanek's method in integer arithmetic. x is m 2^e with
// m a 53-bit integer; the bits of 2/pi worth more than 2^(1-e) would only add
// multiples of 4 to x 2/pi and are skipped, and a window of the next 192 bits
// times m gives x 2/pi modulo 4 with 190 bits of fraction. (The closest a
// double comes to a multiple of pi/2 is about 2^-61 of it, so over 120 bits
// of the fraction survive any cancellation.) The fraction, rounded to the
// nearest quadrant, becomes a double pair and is multiplied by pi/2 as a
// double pair. Everything is exact integer work or IEEE operations.
#include <cstdint>
#include <cstring>

#include "common/trig_kernel.h"

namespace zenqauv {
namespace trig {
namespace {

// 2/pi in binary, 64 bits to a word from the bit worth 2^-1 on (from
// tools/gen/two_over_pi_bits.py, Machin's series in integer arithmetic).
constexpr std::uint64_t kTwoOverPiBits[] = {
    // BEGIN GENERATED: tools/gen/two_over_pi_bits.py words
    0xa2f9836e4e441529ULL, 0xfc2757d1f534ddc0ULL, 0xdb6295993c439041ULL,
    0xfe5163abdebbc561ULL, 0xb7246e3a424dd2e0ULL, 0x06492eea09d1921cULL,
    0xfe1deb1cb129a73eULL, 0xe88235f52ebb4484ULL, 0xe99c7026b45f7e41ULL,
    0x3991d639835339f4ULL, 0x9c845f8bbdf9283bULL, 0x1ff897ffde05980fULL,
    0xef2f118b5a0a6d1fULL, 0x6d367ecf27cb09b7ULL, 0x4f463f669e5fea2dULL,
    0x7527bac7ebe5f17bULL, 0x3d0739f78a5292eaULL, 0x6bfb5fb11f8d5d08ULL,
    0x56033046fc7b6babULL, 0xf0cfbc209af4361dULL,
    // END GENERATED: tools/gen/two_over_pi_bits.py words
};
static_assert(sizeof(kTwoOverPiBits) / sizeof(kTwoOverPiBits[0]) == 20,
              "enough bits for the largest double, 2^1023, and a 192-bit window");

// pi/2 = hi + lo.
// BEGIN GENERATED: tools/gen/two_over_pi_bits.py pi-over-2
constexpr double kPio2Hi = 0x1.921fb54442d18p+0;
constexpr double kPio2Lo = 0x1.1a62633145c07p-54;
// END GENERATED: tools/gen/two_over_pi_bits.py pi-over-2

// The 64 bits of 2/pi from the one worth 2^-i on (zeros for i < 1).
std::uint64_t window(int i) {
    if (i < -62) return 0;
    if (i < 1) return kTwoOverPiBits[0] >> (1 - i);
    const int off = i - 1;
    const int w = off / 64, sh = off % 64;
    return sh == 0 ? kTwoOverPiBits[w]
                   : (kTwoOverPiBits[w] << sh) | (kTwoOverPiBits[w + 1] >> (64 - sh));
}

double fromBits(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

}  // namespace

Reduced reduceLarge(double x) {
    __extension__ typedef unsigned __int128 U128;
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    const bool negative = (u >> 63) != 0;
    const int e = static_cast<int>((u >> 52) & 0x7ff) - 1075;  // |x| = m 2^e
    const std::uint64_t m = (u & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

    // m times bits e-1 .. e+190 of 2/pi, modulo 2^192: x 2/pi mod 4 in units of 2^-190.
    const std::uint64_t w0 = window(e - 1), w1 = window(e + 63), w2 = window(e + 127);
    const U128 t2 = static_cast<U128>(m) * w2;
    const U128 t1 = static_cast<U128>(m) * w1 + static_cast<std::uint64_t>(t2 >> 64);
    const std::uint64_t p2 = static_cast<std::uint64_t>(t2);
    const std::uint64_t p1 = static_cast<std::uint64_t>(t1);
    const std::uint64_t p0 = static_cast<std::uint64_t>(m * w0 + static_cast<std::uint64_t>(t1 >> 64));

    // Quadrant, rounded to nearest, and the fraction as a signed 192-bit number.
    unsigned q = static_cast<unsigned>(p0 >> 62);
    std::uint64_t f0 = (p0 << 2) | (p1 >> 62), f1 = (p1 << 2) | (p2 >> 62), f2 = p2 << 2;
    bool below = false;  // the fraction is negative: x lies below q pi/2
    if (f0 >> 63) {
        q += 1;
        below = true;
        // two's complement negation of f0:f1:f2
        f2 = ~f2 + 1;
        f1 = ~f1 + (f2 == 0 ? 1 : 0);
        f0 = ~f0 + ((f2 == 0 && f1 == 0) ? 1 : 0);
    }
    // Normalise so the top bit of f0 is set; scale = 2^-(leading zeros).
    int lz = 0;
    while (f0 == 0) {
        if (f1 == 0 && f2 == 0) return {0.0, 0.0, (negative ? 0u - q : q) & 3u};
        f0 = f1;
        f1 = f2;
        f2 = 0;
        lz += 64;
    }
    const int s = __builtin_clzll(f0);
    if (s != 0) {
        f0 = (f0 << s) | (f1 >> (64 - s));
        f1 = (f1 << s) | (f2 >> (64 - s));
    }
    lz += s;
    // fraction = (a 2^-53 + b 2^-106) 2^-lz, a and b integers of 53 bits.
    const double a = static_cast<double>(f0 >> 11);
    const double b = static_cast<double>(((f0 & 0x7ff) << 42) | (f1 >> 22));
    const double scale = fromBits(static_cast<std::uint64_t>(1023 - 53 - lz) << 52);
    const double hi0 = a * scale, lo0 = b * (scale * 0x1p-53);
    const Pair f = fastTwoSum(hi0, lo0);

    // r = fraction pi/2.
    const Pair p = twoProduct(f.hi, split(f.hi), kPio2Hi, split(kPio2Hi));
    const double lo = p.lo + (f.hi * kPio2Lo + f.lo * kPio2Hi);
    Pair r = fastTwoSum(p.hi, lo);
    if (below != negative) {
        r.hi = -r.hi;
        r.lo = -r.lo;
    }
    return {r.hi, r.lo, (negative ? 0u - q : q) & 3u};
}

}  // namespace trig
}  // namespace zenqauv
