// sun_road_test.cpp - the Sun with delta-T (the body at TT, the Earth's
// rotation at UT) through the library's internal road gives the bits of the
// exported routines called one after the other, on every instant of both
// benchmark walks, and leaves the caches as they do: each walk runs as one
// sequence from the just-loaded state, so a cache left differently would
// show in a later instant.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "analysis/delta_t.h"
#include "analysis/sun_place.h"
#include "bench/walk_instants.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::analysis::SunPlace;

// The exported road, kept here as the reference: the geocentric apparent
// place at TT (formed, then overwritten by its partner), the sidereal time at
// UT, the topocentric place and the horizon without and with refraction.
SunPlace exportedRoad(double lat, double lon, double jdUT, double deltaT) {
    SunPlace p{};
    const double jdTT = jdUT + deltaT / 86400.0;
    const int32_t sun = 0, earth = 3, on = 1, off = 0, apparent = 1;
    const double zero = 0.0;
    double ra = 0.0, dec = 0.0, dist = 0.0, gast = 0.0;
    applan_(&jdTT, &sun, &earth, &ra, &dec, &dist);
    sidtim_(&jdUT, &zero, &apparent, &gast);
    tpplan_(&gast, &lon, &lat, &zero, &ra, &dec, &dist);
    p.distance = dist;
    double zd, az, rr, dr;
    zdaz_(&gast, &zero, &zero, &lon, &lat, &zero, &ra, &dec, &off, &zd, &az, &rr, &dr);
    p.geometricElevation = 90.0 - zd;
    p.geometricRightAscension = ra;
    p.geometricDeclination = dec;
    zdaz_(&gast, &zero, &zero, &lon, &lat, &zero, &ra, &dec, &on, &zd, &az, &rr, &dr);
    p.elevation = 90.0 - zd;
    p.azimuth = az;
    p.rightAscension = rr;
    p.declination = dr;
    return p;
}

struct Where {
    double lat, lon, jdUT, deltaT;
};

// A year of the year walk (37 minutes a step) and every random instant; the
// random walk's instants are also taken with delta-T 0 (TT = UT: one
// nutation serves both) and with a delta-T of an hour, beyond any model.
std::vector<Where> walkInstants() {
    std::vector<Where> w;
    bench::Instant t;
    for (int i = 0; i < 14200; ++i) {
        t.next();
        const double jd = t.jd - bench::kZone / 24.0;
        w.push_back({bench::kLat, bench::kLon, jd, zenqauv::analysis::deltaTSeconds(jd)});
    }
    for (const bench::RandomInstant &r : bench::randomInstants())
        w.push_back({r.lat, r.lon, r.jdUT, zenqauv::analysis::deltaTSeconds(r.jdUT)});
    for (const bench::RandomInstant &r : bench::randomInstants()) w.push_back({r.lat, r.lon, r.jdUT, 0.0});
    for (size_t i = 0; i < 256; ++i) {
        const bench::RandomInstant &r = bench::randomInstants()[i];
        w.push_back({r.lat, r.lon, r.jdUT, i % 2 == 0 ? 3600.0 : -3600.0});
    }
    return w;
}

// Every place of `road` the very bits of the same place of `reference`.
void expectSameBits(const std::vector<SunPlace> &reference, const std::vector<SunPlace> &road) {
    ASSERT_EQ(reference.size(), road.size());
    size_t differing = 0, first = road.size();
    for (size_t i = 0; i < road.size(); ++i) {
        if (std::memcmp(&reference[i], &road[i], sizeof(SunPlace)) != 0) {
            ++differing;
            if (first == road.size()) first = i;
        }
    }
    EXPECT_EQ(0u, differing) << "first at instant " << first << " of " << road.size();
}

TEST(SunRoad, DeltaTRoadIsTheExportedRoadBitForBit) {
    const std::vector<Where> w = walkInstants();
    std::vector<SunPlace> reference, road;
    zenqauv::resetLibraryState();
    for (const Where &x : w) reference.push_back(exportedRoad(x.lat, x.lon, x.jdUT, x.deltaT));
    zenqauv::resetLibraryState();
    for (const Where &x : w) road.push_back(zenqauv::analysis::sunPlaceTT(x.lat, x.lon, x.jdUT, x.deltaT));
    expectSameBits(reference, road);
    // The two roads interleaved: each leaves the other's caches usable.
    zenqauv::resetLibraryState();
    for (size_t i = 0; i < w.size(); i += 7) {
        const SunPlace a = zenqauv::analysis::sunPlaceTT(w[i].lat, w[i].lon, w[i].jdUT, w[i].deltaT);
        const SunPlace b = exportedRoad(w[i].lat, w[i].lon, w[i].jdUT, w[i].deltaT);
        ASSERT_EQ(0, std::memcmp(&a, &reference[i], sizeof a)) << "instant " << i;
        ASSERT_EQ(0, std::memcmp(&b, &reference[i], sizeof b)) << "instant " << i;
    }
}

// The library's own road, the measurement's: sunpos_ without and then with
// refraction at the local civil time, as the analysis library called it.
SunPlace civilRoad(double lat, double lon, int32_t year, int32_t month, int32_t day, double hour,
                   double zone) {
    SunPlace p{};
    const int32_t on = 1, off = 0;
    double e, az, dist, ra, dec;
    sunpos_(&lat, &lon, &year, &month, &day, &hour, &zone, &off, &e, &az, &dist, &ra, &dec);
    p.geometricElevation = e;
    p.geometricRightAscension = ra;
    p.geometricDeclination = dec;
    sunpos_(&lat, &lon, &year, &month, &day, &hour, &zone, &on, &p.elevation, &p.azimuth, &p.distance,
            &p.rightAscension, &p.declination);
    return p;
}

TEST(SunRoad, CivilRoadIsTwoSunposCallsBitForBit) {
    struct Civil {
        double lat, lon;
        int32_t year, month, day;
        double hour, zone;
    };
    std::vector<Civil> w;
    bench::Instant t;
    for (int i = 0; i < 14200; ++i) {
        t.next();
        w.push_back({bench::kLat, bench::kLon, t.year, t.month, t.day, t.hour, bench::kZone});
    }
    for (const bench::RandomInstant &r : bench::randomInstants())
        w.push_back({r.lat, r.lon, r.year, r.month, r.day, r.hours, r.zone});
    // Outside the Sun series (the place routines fail) and a zone of tenths.
    w.push_back({45.0, 7.0, 2300, 6, 15, 13.5125, 2.0});
    w.push_back({52.5, 13.4, 2024, 12, 21, 8.25, 1.75});
    std::vector<SunPlace> reference, road;
    zenqauv::resetLibraryState();
    for (const Civil &c : w) reference.push_back(civilRoad(c.lat, c.lon, c.year, c.month, c.day, c.hour, c.zone));
    zenqauv::resetLibraryState();
    for (const Civil &c : w)
        road.push_back(zenqauv::analysis::sunPlaceCivil(c.lat, c.lon, c.year, c.month, c.day, c.hour, c.zone));
    expectSameBits(reference, road);
}

}  // namespace
