// The stored Earth of the place pairs serves only calls that ask for the same
// thing: the same TT date (within 1e-8 day), the same observer number and the
// same kind of request. Each sequence below is legal; before the stored Earth
// was keyed by the observer it poisoned every later call at that date.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

struct Place {
    double ra, dec, dist;
};

using BodyRoutine = void (*)(const double *, const int32_t *, const int32_t *, double *, double *,
                             double *);

Place body(BodyRoutine f, double tjd, int32_t l, int32_t n) {
    Place p;
    f(&tjd, &l, &n, &p.ra, &p.dec, &p.dist);
    return p;
}

struct RaDec {
    double ra, dec;
};

RaDec star(void (*f)(const double *, const int32_t *, const double *, const double *,
                     const double *, const double *, const double *, const double *, double *,
                     double *),
           double tjd, int32_t n) {
    // Sirius, J2000.0 (Hipparcos).
    const double ra = 6.7524769, dec = -16.7161167, pmra = -3.847, pmdec = -121.22, px = 0.37921,
                 rv = -5.5;
    RaDec r;
    f(&tjd, &n, &ra, &dec, &pmra, &pmdec, &px, &rv, &r.ra, &r.dec);
    return r;
}

const int32_t kSun = 0, kEarth = 3, kSunAsObserver = 10;

TEST(PairCache, SunAsObserverDoesNotPoisonTheMeasurement) {
    for (const char *v : {"znquv_threshold", "znquv_max", "znquv_slope", "znquv_expfactor",
                          "znquv_expHR", "znquv_expGesture", "znquv_uvindex"}) {
        unsetenv(v);
    }
    // 2023-02-25 10:00 at zone +10 is TT 2460000.5 as the place routines see it.
    body(applan_, 2460000.5, kSun, kSunAsObserver);
    for (int repeat = 0; repeat < 2; ++repeat) {
        UVAlgResult r{};
        uv_alg(2000, 800000, 5000, 2023, 2, 25, 10, 0, 0.0, 25.0, -27.5, 153.0, 0.0, 10.0, 0, 0, 0,
               0, 0, &r);
        EXPECT_DIGITS("56.15", r.sunElevation) << "measurement " << repeat;
        EXPECT_DIGITS("0.98968", r.sunDistance) << "measurement " << repeat;
        EXPECT_DIGITS("2.944", r.uvIndex) << "measurement " << repeat;
    }
}

// The place at `date` computed with nothing stored at that date, then after
// `poison` has stored its own Earth at the same date: the two must agree.
struct Sequence {
    const char *what;
    BodyRoutine f;
    int32_t bodyId, earthId;       // the call checked
    BodyRoutine poison;
    int32_t poisonBody, poisonEarth;
};

TEST(PairCache, BodyPlacesKeyTheStoredEarthByObserver) {
    const double date = 2460000.5;
    const Sequence rows[] = {
        {"applan_ Sun from the Earth after the Sun as observer", applan_, kSun, kEarth, applan_, kSun,
         kSunAsObserver},
        {"vpplan_ Sun from the Earth after the Sun as observer", vpplan_, kSun, kEarth, vpplan_, kSun,
         kSunAsObserver},
        {"asplan_ Sun from the Earth after the Sun as observer", asplan_, kSun, kEarth, asplan_, kSun,
         kSunAsObserver},
        {"asplan_ Earth from the Sun after the Earth as observer", asplan_, kEarth, kSunAsObserver,
         asplan_, kSun, kEarth},
    };
    for (const Sequence &s : rows) {
        // Dates 3e-8 day either side are outside the stored Earth's
        // tolerance; over so short a span the place moves linearly, so their
        // mean is the place at the date to about 1e-15.
        const Place early = body(s.f, date - 3e-8, s.bodyId, s.earthId);
        const Place late = body(s.f, date + 3e-8, s.bodyId, s.earthId);
        const Place fresh{(early.ra + late.ra) / 2, (early.dec + late.dec) / 2,
                          (early.dist + late.dist) / 2};
        body(s.poison, date, s.poisonBody, s.poisonEarth);
        const Place got = body(s.f, date, s.bodyId, s.earthId);
        ASSERT_GT(fresh.dist, 0.5) << s.what;
        EXPECT_NEAR(fresh.ra, got.ra, 1e-12) << s.what;
        EXPECT_NEAR(fresh.dec, got.dec, 1e-11) << s.what;
        EXPECT_NEAR(fresh.dist, got.dist, 1e-13) << s.what;
    }
}

TEST(PairCache, ObserverRoutineServesThePartnersLastObserver) {
    const double date = 2460000.5, lon = 153.0, lat = -27.5, ht = 0.0, gast = 6.5;
    body(applan_, date, kSun, kEarth);
    Place before;
    tpplan_(&gast, &lon, &lat, &ht, &before.ra, &before.dec, &before.dist);
    body(applan_, date, kSun, kSunAsObserver);
    body(applan_, date, kSun, kEarth);
    Place after;
    tpplan_(&gast, &lon, &lat, &ht, &after.ra, &after.dec, &after.dist);
    EXPECT_EQ(before.ra, after.ra);
    EXPECT_EQ(before.dec, after.dec);
    EXPECT_EQ(before.dist, after.dist);
}

TEST(PairCache, StarPlacesKeyTheStoredEarthByObserver) {
    const RaDec fresh = star(apstar_, 2460000.5 + 3e-8, kEarth);
    star(apstar_, 2440000.5, kEarth);
    star(apstar_, 2460000.5, kSunAsObserver);
    for (int repeat = 0; repeat < 3; ++repeat) {
        const RaDec got = star(apstar_, 2460000.5, kEarth);
        EXPECT_NEAR(fresh.ra, got.ra, 1e-10) << repeat;
        EXPECT_NEAR(fresh.dec, got.dec, 1e-9) << repeat;
    }
    for (auto f : {vpstar_, asstar_}) {
        const RaDec expected = star(f, 2460000.5 + 3e-8, kEarth);
        star(f, 2460000.5, kSunAsObserver);
        const RaDec got = star(f, 2460000.5, kEarth);
        EXPECT_NEAR(expected.ra, got.ra, 1e-10);
        EXPECT_NEAR(expected.dec, got.dec, 1e-9);
    }
}

TEST(PairCache, RepeatedCallsStillReuseTheStoredEarth) {
    // Within the tolerance and with the same observer the stored Earth
    // serves, so the place follows the TDB date of the call alone: a shift of
    // 0.5e-8 day moves the Sun by about 2e-11 hours.
    const Place a = body(applan_, 2455000.0, kSun, kEarth);
    const Place b = body(applan_, 2455000.0 + 0.5e-8, kSun, kEarth);
    EXPECT_NE(a.ra, b.ra);
    EXPECT_NEAR(a.ra, b.ra, 1e-10);
    const Place c = body(applan_, 2455000.0, kSun, kEarth);
    EXPECT_EQ(a.ra, c.ra);
    EXPECT_EQ(a.dec, c.dec);
    EXPECT_EQ(a.dist, c.dist);
}

}  // namespace

// sunpos_ and every measurement compute the Sun through the applan_/tpplan_
// pair and replace what applan_ stored: applan_ at one date, then sunpos_ at
// another, then tpplan_ gives the Sun of sunpos_'s date (as the header says,
// so a caller of the pair must keep sunpos_ and measurements out of it).
TEST(PairCache, SunposAndMeasurementsReplaceThePairsDate) {
    const double lon = 153.0, lat = -27.5, ht = 0.0, gast = 6.5;
    const double theirs = 2459000.5, sunposDate = 2460000.5;  // 2023-02-25 10:00 at +10
    const auto afterPartner = [&](double date) {
        body(applan_, date, kSun, kEarth);
        Place p;
        tpplan_(&gast, &lon, &lat, &ht, &p.ra, &p.dec, &p.dist);
        return p;
    };
    const Place own = afterPartner(theirs), ofSunpos = afterPartner(sunposDate);
    ASSERT_GT(std::fabs(own.dec - ofSunpos.dec), 1.0);  // dates far apart: the Sun elsewhere
    for (int between = 0; between < 2; ++between) {
        body(applan_, theirs, kSun, kEarth);
        if (between == 0) {
            const double glat = lat, glon = lon, hour = 10.0, zone = 10.0;
            const int32_t y = 2023, m = 2, d = 25, refr = 0;
            double e, a, dist, ra, dec;
            sunpos_(&glat, &glon, &y, &m, &d, &hour, &zone, &refr, &e, &a, &dist, &ra, &dec);
        } else {
            UVAlgResult r{};
            uv_alg(2000, 800000, 5000, 2023, 2, 25, 10, 0, 0.0, 25.0, lat, lon, 0.0, 10.0, 0, 0, 0, 0, 0, &r);
        }
        Place p;
        tpplan_(&gast, &lon, &lat, &ht, &p.ra, &p.dec, &p.dist);
        EXPECT_EQ(ofSunpos.ra, p.ra) << (between == 0 ? "sunpos_" : "uv_alg");
        EXPECT_EQ(ofSunpos.dec, p.dec);
        EXPECT_EQ(ofSunpos.dist, p.dist);
    }
}
