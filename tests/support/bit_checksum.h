// bit_checksum.h - values as bits, arguments built from random bits alone (no library call,
// so they are the same on every machine) and a checksum of the exact bits
// of results: the tests that show a function gives the same bits everywhere.
#ifndef ZENQAUV_TESTS_BIT_CHECKSUM_H
#define ZENQAUV_TESTS_BIT_CHECKSUM_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bits {

// The bits of a value, and the value of bits.
inline uint64_t bitsOf(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
inline uint32_t bitsOf(float x) {
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
inline double fromBits(uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// How many random arguments an accuracy test draws: the environment
// variable's value when set (for long runs), else 100,000.
inline int samples(const char *variable) {
    const char *s = std::getenv(variable);
    return s != nullptr ? std::atoi(s) : 100000;
}

// xorshift64 from a seed; exponent field in [lo, hi], any mantissa, either sign.
struct Source {
    uint64_t s;
    explicit Source(uint64_t seed) : s(seed) {}
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    double dbl(unsigned lo, unsigned hi) {
        const uint64_t r = next();
        const uint64_t e = lo + (r >> 53) % (hi - lo + 1);
        const uint64_t u = (r & 0x8000000000000000u) | (e << 52) | (next() & ((uint64_t{1} << 52) - 1));
        double x;
        std::memcpy(&x, &u, sizeof x);
        return x;
    }
    float flt(unsigned lo, unsigned hi) {
        const uint64_t r = next();
        const uint32_t e = static_cast<uint32_t>(lo + (r >> 40) % (hi - lo + 1));
        const uint32_t u = (static_cast<uint32_t>(r) & 0x80000000u) | (e << 23) |
                           (static_cast<uint32_t>(r >> 8) & 0x7fffffu);
        float x;
        std::memcpy(&x, &u, sizeof x);
        return x;
    }
};

// FNV-1a over the bit patterns of the values added, in order.
struct Sum {
    uint64_t h = 1469598103934665603u;
    template <class T>
    void add(T v) {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof v);
        h = (h ^ b) * 1099511628211u;
    }
};

}  // namespace bits

#endif
