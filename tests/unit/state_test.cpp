// The library's state object: its reset, and the one place where a routine
// skips work on the strength of another routine's cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "astro/place/reduction.h"
#include "astro/time/time_internal.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

struct Vec {
    double v[3];
};

Vec precess(double from, double to) {
    const double in[3] = {0.3, -0.5, 0.8};
    Vec out;
    preces_(&from, in, &to, out.v);
    return out;
}

bool sameBits(const Vec &a, const Vec &b) { return std::memcmp(a.v, b.v, sizeof a.v) == 0; }

// solsys_ reuses its table of the Earth for a repeated date only while
// preces_ still holds the rotation that evaluating the table leaves behind;
// otherwise a skipped evaluation would leave preces_ holding another
// caller's rotation, which it would then serve to a date 1e-8 day away.
TEST(State, EarthTableIsReusedOnlyWhenPrecessionIsAsEvaluationLeavesIt) {
    const double from = 2451545.0, to = 2460000.5, nearFrom = from + 0.5e-8;
    zenqauv::resetLibraryState();
    const Vec fresh = precess(nearFrom, to);
    // The stored rotation serves nearFrom, and gives other bits: the check
    // below can tell whether it served.
    zenqauv::resetLibraryState();
    precess(from, to);
    ASSERT_FALSE(sameBits(fresh, precess(nearFrom, to)));

    zenqauv::resetLibraryState();
    const double date = 2460123.25;
    const int32_t earth = 3, sun = 1;
    double pos[3], vel[3];
    int32_t err = 0;
    solsys_(&date, &earth, &sun, pos, vel, &err);
    precess(from, to);
    solsys_(&date, &earth, &sun, pos, vel, &err);
    EXPECT_TRUE(sameBits(fresh, precess(nearFrom, to)))
        << "the repeated solsys_ left another caller's rotation in preces_";
}

// Several vectors precessed together give what precessing them in turn
// gives, and leave the rotation cache as the calls in turn leave it: where a
// request is served by the cache (the same epochs, a starting epoch under
// 1e-8 day away, the reversed pair) and where it builds a rotation.
TEST(State, PrecessionsTogetherAreThePrecessionsInTurn) {
    const double to = 2451545.0, d = 2460123.25;
    const double vectors[3][3] = {{0.3, -0.5, 0.8}, {-0.9, 0.1, 0.4}, {1.0, 2.0, -3.0}};
    struct Case {
        double primeFrom, primeTo;  // a rotation left in the cache first (from 0: none)
        double from[3];
    };
    const Case cases[] = {
        {0.0, 0.0, {d - 0.1, d, d + 0.1}},             // three rotations built
        {d - 0.1, to, {d - 0.1, d, d + 0.1}},          // the first served by the cache
        {0.0, 0.0, {d, d + 0.5e-8, d + 0.1}},          // the second served, 0.5e-8 day away
        {to, d, {d, d + 0.1, d}},                      // the reversed pair, then built, then built again
        {0.0, 0.0, {d + 0.1, d + 0.1, d + 0.1 + 2e-9}},  // one rotation for all three
    };
    for (const Case &c : cases) {
        const auto prime = [&c] {
            zenqauv::resetLibraryState();
            if (c.primeFrom != 0.0) precess(c.primeFrom, c.primeTo);
        };
        prime();
        double inTurn[3][3];
        for (int i = 0; i < 3; ++i) zenqauv::precess(c.from[i], vectors[i], to, inTurn[i]);
        const zenqauv::PrecessionCache left = zenqauv::gState.caches.precession;
        const Vec next = precess(d + 0.3, to + 0.5e-8);
        prime();
        double together[3][3];
        zenqauv::precessEach(3, c.from, vectors, to, together);
        EXPECT_EQ(0, std::memcmp(inTurn, together, sizeof inTurn)) << c.from[0] << " " << c.from[1];
        EXPECT_EQ(0, std::memcmp(&left, &zenqauv::gState.caches.precession, sizeof left));
        EXPECT_TRUE(sameBits(next, precess(d + 0.3, to + 0.5e-8)));
    }
}

// A stored Earth without its heliocentric position never serves a request
// that needs one. (Each routine set makes one kind of request today; the key
// keeps it so if two kinds ever share a set.)
TEST(State, StoredEarthWithoutHeliocentricVectorIsLoadedAgainForOne) {
    zenqauv::resetLibraryState();
    zenqauv::PairState s;
    const double date = 2460000.5;
    const double tdb = zenqauv::tdbFromTT(date);
    ASSERT_TRUE(zenqauv::loadEarth(s, date, tdb, 3, false));
    EXPECT_EQ(0.0, s.earthHelio[0]);
    ASSERT_TRUE(zenqauv::loadEarth(s, date, tdb, 3, true));
    EXPECT_GT(std::fabs(s.earthHelio[0]) + std::fabs(s.earthHelio[1]), 0.9);
}

TEST(State, ResetGivesTheJustLoadedLibrary) {
    const double date = 2460000.5, lon = 7.0, lat = 45.0, ht = 0.0, gast = 6.5;
    const int32_t sunBody = 0, earth = 3;
    double ra, dec, dist;
    // A fresh library: the observer routine fails, refraction uses the
    // standard atmosphere, the run starts with factor 1.
    double refr0;
    const double zd = 80.0;
    zenqauv::resetLibraryState();
    refrac_(&ht, &zd, &refr0);
    applan_(&date, &sunBody, &earth, &ra, &dec, &dist);
    const double ra0 = ra;

    const double pressure = 500.0, temperature = -20.0, unused = 0.0, dpsi = 1.0, deps = -1.0;
    refdat_(&pressure, &temperature, &unused, &unused);
    celpol_(&dpsi, &deps);
    UVAlgResult r{};
    uv_alg(2000, 800000, 5000, 2024, 6, 15, 13, 30, 0.0, 25.0, 45.0, 7.0, 0.0, 2.0, 0, 0, 0, 0, 0, &r);
    EXPECT_EQ(1, zenqauv::gState.uvRun.run.measurementCount);

    zenqauv::resetLibraryState();
    tpplan_(&gast, &lon, &lat, &ht, &ra, &dec, &dist);
    EXPECT_EQ(0.0, ra);
    EXPECT_EQ(0.0, dist);
    double refr;
    refrac_(&ht, &zd, &refr);
    EXPECT_EQ(refr0, refr);
    EXPECT_EQ(0, zenqauv::gState.uvRun.run.measurementCount);
    EXPECT_EQ(1.0, zenqauv::gState.uvRun.run.previousFactor);
    applan_(&date, &sunBody, &earth, &ra, &dec, &dist);
    EXPECT_EQ(ra0, ra) << "pole offsets or a cache survived the reset";
}

}  // namespace
