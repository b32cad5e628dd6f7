// The library's own atan2, exp, exp10 and tan give the same bits on every
// machine: a checksum of each over seeded arguments of every size and kind
// they meet, recorded on x86-64 and required under qemu-aarch64, the
// sanitizers and the musl build alike. (Accuracy is tested against MPFR in
// libm_accuracy_test.cpp; this shows the arithmetic is the same.)
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bit_checksum.h"
#include "common/libm.h"

namespace {

using bits::Sum;

TEST(LibmBits, SameChecksumOnEveryMachine) {
    bits::Source src(0x243f6a8885a308d3u);
    Sum atan2Sum, expSum, exp10Sum, tanSum;
    constexpr int n = 200000;
    for (int i = 0; i < n; ++i) {
        // atan2: both coordinates near 1 (2^-20 .. 2^20), every eighth pair
        // of any size (subnormals to 2^1023) and every sixteenth a zero or
        // infinite coordinate.
        const bool wide = i % 8 == 7;
        double y = wide ? src.dbl(0, 2046) : src.dbl(1003, 1043);
        double x = wide ? src.dbl(0, 2046) : src.dbl(1003, 1043);
        if (i % 16 == 3) x = (i & 32) ? 0.0 : -HUGE_VAL;
        atan2Sum.add(zenqauv::libm::atan2(y, x));
        // exp: 2^-30 .. 2^9 (past both ends), exp10: 2^-30 .. 2^9 likewise.
        const double e = src.dbl(993, 1032);
        expSum.add(zenqauv::libm::exp(e));
        exp10Sum.add(zenqauv::libm::exp10(e * 0.5));
        // tan: 2^-30 .. 2^7, every eighth argument up to 2^1023.
        tanSum.add(zenqauv::libm::tan((i % 8 == 5) ? src.dbl(1023, 2046) : src.dbl(993, 1030)));
    }
    std::printf("atan2 %016llx exp %016llx exp10 %016llx tan %016llx\n",
                static_cast<unsigned long long>(atan2Sum.h), static_cast<unsigned long long>(expSum.h),
                static_cast<unsigned long long>(exp10Sum.h), static_cast<unsigned long long>(tanSum.h));
    EXPECT_EQ(atan2Sum.h, 0x0b485cbab92511cdu);
    EXPECT_EQ(expSum.h, 0xa7273dd13c8e8fcfu);
    EXPECT_EQ(exp10Sum.h, 0x4f42c4ef986958afu);
    EXPECT_EQ(tanSum.h, 0x705272e97a2f410cu);
}

}  // namespace
