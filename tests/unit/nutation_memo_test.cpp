// nutation_memo_test.cpp - the nutation kept for the last exact dates gives
// what computing it again gives, whatever the fundamental arguments' cache
// holds when it is asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

std::uint64_t bitsOf(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// A call of nod_ (T, centuries) or funarg_ (T), or etilt_ (a TDB date).
struct Call {
    enum Kind { kNod, kFunarg, kTilt } kind;
    double x;
};

// The values of the last call of the sequence, from the just-loaded state.
std::vector<double> lastOf(const std::vector<Call> &calls) {
    zenqauv::resetLibraryState();
    std::vector<double> out;
    for (const Call &c : calls) {
        out.assign(5, 0.0);
        switch (c.kind) {
        case Call::kNod:
            nod_(&c.x, &out[0], &out[1]);
            break;
        case Call::kFunarg:
            funarg_(&c.x, &out[0], &out[1], &out[2], &out[3], &out[4]);
            break;
        case Call::kTilt:
            etilt_(&c.x, &out[0], &out[1], &out[2], &out[3], &out[4]);
            break;
        }
    }
    return out;
}

TEST(NutationMemo, KeptSumsAreWhatComputingGives) {
    const double t = 0.2437518234;  // 2024 in centuries from J2000.0
    const double tdb = 2460476.5 + 0.3716, tt = tdb - 1.6e-8;  // TDB - TT near its largest
    const struct {
        const char *what;
        std::vector<Call> with, without;  // the same last call, after more or fewer others
    } cases[] = {
        // Sidereal time's TT request between two of the reductions' TDB ones:
        // etilt_'s cache forgets the TDB date, the kept sums serve it.
        {"TDB, TT, TDB", {{Call::kTilt, tdb}, {Call::kTilt, tt}, {Call::kTilt, tdb}}, {{Call::kTilt, tdb}}},
        {"T, T + 1e-13, T", {{Call::kNod, t}, {Call::kNod, t + 1e-13}, {Call::kNod, t}}, {{Call::kNod, t}}},
        // The same T met again after funarg_ has moved to a date within its
        // tolerance of T: other arguments, so the sums kept for T must not serve.
        {"T, far, T + 0.9e-12 (funarg_), T",
         {{Call::kNod, t}, {Call::kFunarg, t + 5.0}, {Call::kFunarg, t + 0.9e-12}, {Call::kNod, t}},
         {{Call::kFunarg, t + 0.9e-12}, {Call::kNod, t}}},
        // With delta-T: the reductions at TDB, the sidereal time at UT a
        // minute earlier, the reductions again; and a third date evicting
        // the older of the two kept sets.
        {"TDB, UT, TDB", {{Call::kTilt, tdb}, {Call::kTilt, tdb - 69.0 / 86400.0}, {Call::kTilt, tdb}},
         {{Call::kTilt, tdb}}},
        {"UT, TDB, UT", {{Call::kTilt, tdb - 69.0 / 86400.0}, {Call::kTilt, tdb}, {Call::kTilt, tdb - 69.0 / 86400.0}},
         {{Call::kTilt, tdb - 69.0 / 86400.0}}},
        // The tilt's function values kept for two dates: TT within the
        // tilt's tolerance of TDB (the node of TDB lent to TT's entry), then
        // the other dates taking the older entry in turn.
        {"TDB, TT, UT, TT", {{Call::kTilt, tdb}, {Call::kTilt, tt}, {Call::kTilt, tdb - 69.0 / 86400.0}, {Call::kTilt, tt}},
         {{Call::kTilt, tt}}},
        {"TT, TDB, TT, UT, TDB",
         {{Call::kTilt, tt}, {Call::kTilt, tdb}, {Call::kTilt, tt}, {Call::kTilt, tdb - 69.0 / 86400.0}, {Call::kTilt, tdb}},
         {{Call::kTilt, tdb}}},
        {"A, B, C, A", {{Call::kNod, t}, {Call::kNod, t + 1e-6}, {Call::kNod, t + 2e-6}, {Call::kNod, t}},
         {{Call::kNod, t}}},
        {"A, B, A, C, B", {{Call::kNod, t}, {Call::kNod, t + 1e-6}, {Call::kNod, t}, {Call::kNod, t + 2e-6}, {Call::kNod, t + 1e-6}},
         {{Call::kNod, t + 1e-6}}},
    };
    for (const auto &c : cases) {
        const std::vector<double> a = lastOf(c.with), b = lastOf(c.without);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(bitsOf(a[i]), bitsOf(b[i])) << c.what << ", value " << i;
    }
    // The third case is a real test: the arguments differ there.
    EXPECT_NE(bitsOf(lastOf({{Call::kNod, t}})[0]), bitsOf(lastOf(cases[2].without)[0]));
}

}  // namespace

namespace {

// The tilt's kept function values (cos of the mean obliquity, sin of the
// node and of twice the node) give what forming them again gives, with the
// caches as the sequence leaves them: each sequence's last tilt against the
// same sequence with the memo emptied before its last call. The dates run
// over many instants so that the obliquities of TDB and of a TT within the
// tilt's tolerance (the node lent from one entry to the other) round to
// different cosines in some of them.
TEST(NutationMemo, KeptTiltValuesAreWhatFormingThemGives) {
    const double day = 1.0 / 86400.0;
    for (int k = 0; k < 64; ++k) {
        const double tdb = 2460476.5 + 0.3716 + 3.7 * k, tt = tdb - 0.9e-8, ut = tdb - 69.0 * day;
        const std::vector<std::vector<double>> sequences = {
            {tdb, tt}, {tdb, tt, tdb}, {tdb, ut, tdb}, {tdb, tt, ut, tt}, {tt, tdb, tt, ut, tdb, tt},
        };
        for (const std::vector<double> &dates : sequences) {
            double kept[5], formed[5];
            for (int pass = 0; pass < 2; ++pass) {
                double *out = pass == 0 ? kept : formed;
                zenqauv::resetLibraryState();
                for (size_t i = 0; i < dates.size(); ++i) {
                    if (pass == 1 && i + 1 == dates.size()) zenqauv::gState.memos.tiltTrig = zenqauv::TiltTrigMemo{};
                    etilt_(&dates[i], &out[0], &out[1], &out[2], &out[3], &out[4]);
                }
            }
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(bitsOf(kept[i]), bitsOf(formed[i])) << "date " << k << ", " << dates.size() << " calls, value " << i;
            }
        }
    }
}

}  // namespace
