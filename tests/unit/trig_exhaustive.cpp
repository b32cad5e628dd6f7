// Every float argument the Sun series can pass, |x| < 64 of either sign
// (2.2 billion of them): zenqauv::sinf, cosf and sincosf must give the
// correctly rounded value of each. Not part of the default suite (about two
// minutes on six cores): built as zenqauv_trig_exhaustive, run by the
// target trig_exhaustive.
//
// The long double sine and cosine serve as a first screen: where they round
// to our float and lie well clear of the halfway points beside it (their
// error is a few parts in 2^64), our value is the correctly rounded one;
// every other argument is settled by MPFR.
#include <mpfr.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "common/trig.h"

namespace {

constexpr uint32_t kEnd = 0x42800000u;  // 64.0f
constexpr uint32_t kBlock = 1u << 20;

float fromBits(uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// True when the long double v surely rounds to f.
bool screenPasses(long double v, float f) {
    if (static_cast<float>(v) != f) return false;
    const long double up = (static_cast<long double>(f) + std::nextafter(f, INFINITY)) / 2;
    const long double down = (static_cast<long double>(f) + std::nextafter(f, -INFINITY)) / 2;
    const long double margin = std::fabs(v) * 0x1p-56L;
    return std::fabs(v - up) > margin && std::fabs(v - down) > margin;
}

struct Counts {
    std::atomic<uint64_t> checked{0}, byMpfr{0}, wrong{0};
};

void work(std::atomic<uint32_t> &next, Counts &counts) {
    mpfr_t x, y;
    mpfr_init2(x, 24);
    mpfr_init2(y, 24);
    for (;;) {
        const uint32_t from = next.fetch_add(kBlock);
        if (from >= kEnd) break;
        const uint32_t to = from + kBlock < kEnd ? from + kBlock : kEnd;
        uint64_t mp = 0, bad = 0;
        for (uint32_t b = from; b < to; ++b) {
            for (const uint32_t sign : {0u, 0x80000000u}) {
                const float a = fromBits(b | sign);
                float s2, c2;
                zenqauv::sincosf(a, s2, c2);
                const float s = zenqauv::sinf(a), c = zenqauv::cosf(a);
                if (std::memcmp(&s, &s2, 4) != 0 || std::memcmp(&c, &c2, 4) != 0) ++bad;
                for (const bool cosine : {false, true}) {
                    const float got = cosine ? c : s;
                    const long double v = cosine ? std::cos(static_cast<long double>(a))
                                                 : std::sin(static_cast<long double>(a));
                    if (screenPasses(v, got)) continue;
                    ++mp;
                    mpfr_set_flt(x, a, MPFR_RNDN);
                    if (cosine) mpfr_cos(y, x, MPFR_RNDN); else mpfr_sin(y, x, MPFR_RNDN);
                    const float want = mpfr_get_flt(y, MPFR_RNDN);
                    if (std::memcmp(&want, &got, 4) != 0) {
                        ++bad;
                        std::printf("%s(%a) = %a, correctly rounded %a\n", cosine ? "cos" : "sin",
                                    static_cast<double>(a), static_cast<double>(got),
                                    static_cast<double>(want));
                    }
                }
            }
        }
        counts.checked += 2ull * (to - from);
        counts.byMpfr += mp;
        counts.wrong += bad;
        if (isatty(2)) {
            std::fprintf(stderr, "\r%5.1f%%", 100.0 * static_cast<double>(to) / kEnd);
        }
    }
    mpfr_clear(x);
    mpfr_clear(y);
}

}  // namespace

int main() {
    std::atomic<uint32_t> next{0};
    Counts counts;
    unsigned n = std::thread::hardware_concurrency();
    if (n == 0 || n > 6) n = 6;
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i) pool.emplace_back(work, std::ref(next), std::ref(counts));
    for (std::thread &t : pool) t.join();
    if (isatty(2)) std::fprintf(stderr, "\n");
    std::printf("%llu float arguments |x| < 64: sine and cosine of each, %llu settled by MPFR, "
                "%llu wrong\n",
                static_cast<unsigned long long>(counts.checked.load()),
                static_cast<unsigned long long>(counts.byMpfr.load()),
                static_cast<unsigned long long>(counts.wrong.load()));
    return counts.wrong == 0 ? 0 : 1;
}
