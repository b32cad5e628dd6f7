// sun_pair_state_test.cpp - sunpos_ skips forming the geocentric place it
// never uses: its results and everything it leaves for later calls (the
// caches, the stored Earth of the apparent pair) are those of the full
// sequence of place calls it stands for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "astro/horizon/horizon_internal.h"
#include "astro/place/place_internal.h"
#include "astro/time/time_internal.h"
#include "common/state.h"
#include "sunpos/sunpos_internal.h"

namespace {

std::uint64_t bitsOf(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Everything a later call may see, with doubles as their bits.
std::vector<std::uint64_t> observable() {
    const zenqauv::LibraryState &g = zenqauv::gState;
    std::vector<std::uint64_t> v;
    const auto add = [&v](const double *p, int n) {
        for (int i = 0; i < n; ++i) v.push_back(bitsOf(p[i]));
    };
    const auto &c = g.caches;
    v.push_back(c.funarg.stored);
    add(&c.funarg.t, 1);
    add(c.funarg.args, 5);
    v.push_back(c.nutation.stored);
    add(&c.nutation.date, 1);
    add(&c.nutation.psi, 1);
    add(&c.nutation.eps, 1);
    add(&c.nutation.node, 1);
    v.push_back(c.precession.stored);
    add(&c.precession.from, 1);
    add(&c.precession.to, 1);
    add(&c.precession.matrix[0][0], 9);
    v.push_back(c.spin.stored);
    add(&c.spin.angle, 1);
    add(&c.spin.matrix[0][0], 9);
    v.push_back(c.barycentre.stored);
    add(&c.barycentre.date, 1);
    add(c.barycentre.offset, 3);
    add(c.barycentre.velocity, 3);
    const zenqauv::PairState &s = g.apparentBody;
    v.push_back(s.earthStored);
    add(&s.ephemerisDate, 1);
    v.push_back(static_cast<std::uint64_t>(s.earthId));
    v.push_back(s.helioStored);
    add(&s.tdb, 1);
    add(s.earthBary, 3);
    add(s.earthBaryVel, 3);
    add(s.earthHelio, 3);
    v.push_back(static_cast<std::uint64_t>(s.body));
    add(s.observerBary, 3);
    add(s.observerBaryVel, 3);
    add(s.observerHelio, 3);
    return v;
}

TEST(SunPairState, SunposLeavesWhatTheFullPlaceSequenceLeaves) {
    const struct {
        double lat, lon;
        int32_t y, mo, d;
        double hour, zone;
        int32_t refr;
    } cases[] = {
        {45.0, 7.0, 2024, 6, 15, 13.5, 2.0, 1},
        {-33.9, 18.4, 1990, 12, 21, 4.25, 2.0, 0},
        {60.2, 24.9, 2099, 1, 1, 23.9, 3.0, 1},
        {10.0, -150.0, 1600, 1, 1, 12.0, -10.0, 1},  // before the ephemeris: the place fails
    };
    for (const auto &c : cases) {
        zenqauv::resetLibraryState();
        const zenqauv::SunPosition a = zenqauv::sunPosition(c.lat, c.lon, c.y, c.mo, c.d, c.hour, c.zone, c.refr);
        const std::vector<std::uint64_t> after = observable();

        // The full sequence: the geocentric place, sidereal time, the
        // observer's place, the horizon.
        zenqauv::resetLibraryState();
        const double jd = zenqauv::julianDate(c.y, c.mo, c.d, c.hour) - c.zone / 24.0;
        zenqauv::geocentricBodyPlace(zenqauv::Place::Apparent, jd, 0, 3);
        const double gast = zenqauv::siderealTime(jd, 0.0, true);
        const zenqauv::SkyPlace topo = zenqauv::observerBodyPlace(zenqauv::Place::Apparent, gast, c.lon, c.lat, 0.0);
        const zenqauv::HorizonPlace h =
            zenqauv::horizonPlace(gast, 0.0, 0.0, c.lon, c.lat, 0.0, topo.ra, topo.dec, c.refr);

        EXPECT_EQ(bitsOf(a.elevation), bitsOf(90.0 - h.zd)) << c.y;
        EXPECT_EQ(bitsOf(a.azimuth), bitsOf(h.az)) << c.y;
        EXPECT_EQ(bitsOf(a.distance), bitsOf(topo.dist)) << c.y;
        EXPECT_EQ(bitsOf(a.rightAscension), bitsOf(h.ra)) << c.y;
        EXPECT_EQ(bitsOf(a.declination), bitsOf(h.dec)) << c.y;
        EXPECT_EQ(after, observable()) << c.y;
    }
}

}  // namespace
