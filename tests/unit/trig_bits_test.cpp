// The library's sines and cosines give the same bits on every machine: a
// checksum of sin, cos, sinf and cosf over seeded arguments of every size
// the routines meet, recorded on x86-64 and required under qemu-aarch64 and
// the sanitizers alike. (Accuracy is tested against MPFR elsewhere; this
// shows the arithmetic is the same.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bit_checksum.h"
#include "common/trig.h"

namespace {

using bits::Sum;

TEST(TrigBits, SameChecksumOnEveryMachine) {
    bits::Source src(0x9e3779b97f4a7c15u);
    Sum d, f, runs;
    constexpr int n = 200000;
    static double xs[n], ss[n], cs[n];
    static float xf[n], sf[n], cf[n];
    for (int i = 0; i < n; ++i) {
        // exponent fields 996..1030: 2^-27 to 2^7 (tiny to nutation sizes), and
        // every eighth argument up to 2^1023
        xs[i] = (i % 8 == 7) ? src.dbl(1023, 2046) : src.dbl(996, 1030);
        xf[i] = src.flt(115, 133);  // 2^-12 to 2^6
        d.add(zenqauv::sin(xs[i]));
        d.add(zenqauv::cos(xs[i]));
        f.add(zenqauv::sinf(xf[i]));
        f.add(zenqauv::cosf(xf[i]));
    }
    zenqauv::sincosRun(xs, ss, cs, n);
    zenqauv::sincosfRun(xf, sf, cf, n);
    for (int i = 0; i < n; ++i) {
        runs.add(ss[i]);
        runs.add(cs[i]);
        runs.add(sf[i]);
        runs.add(cf[i]);
    }
    std::printf("double %016llx float %016llx runs %016llx\n", static_cast<unsigned long long>(d.h),
                static_cast<unsigned long long>(f.h), static_cast<unsigned long long>(runs.h));
    EXPECT_EQ(d.h, 0x2d36cd958427ac0eu);
    EXPECT_EQ(f.h, 0x858b2b6121d74712u);
    EXPECT_EQ(runs.h, 0xeb4e34bdafbf0ed7u);
}

}  // namespace
