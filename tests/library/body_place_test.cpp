// The places of a body (the Sun): apparent, topocentric, virtual, local and
// astrometric, and the state the two routines of a pair share.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

struct Place {
    double ra, dec, dist;
};

Place applan(double tjd, int32_t l = 0, int32_t n = 3) {
    Place p;
    applan_(&tjd, &l, &n, &p.ra, &p.dec, &p.dist);
    return p;
}
Place vpplan(double tjd, int32_t l = 0, int32_t n = 3) {
    Place p;
    vpplan_(&tjd, &l, &n, &p.ra, &p.dec, &p.dist);
    return p;
}
Place asplan(double tjd, int32_t l = 0, int32_t n = 3) {
    Place p;
    asplan_(&tjd, &l, &n, &p.ra, &p.dec, &p.dist);
    return p;
}
Place tpplan(double ujd, double lon = 7.0, double lat = 45.0, double ht = 0.0) {
    Place p;
    tpplan_(&ujd, &lon, &lat, &ht, &p.ra, &p.dec, &p.dist);
    return p;
}
Place lpplan(double ujd, double lon = 7.0, double lat = 45.0, double ht = 0.0) {
    Place p;
    lpplan_(&ujd, &lon, &lat, &ht, &p.ra, &p.dec, &p.dist);
    return p;
}

void expectFailed(const Place &p, const char *what) {
    EXPECT_EQ(0.0, p.ra) << what;
    EXPECT_EQ(0.0, p.dec) << what;
    EXPECT_EQ(0.0, p.dist) << what;
}

void expectSame(const Place &a, const Place &b) {
    EXPECT_EQ(a.ra, b.ra);
    EXPECT_EQ(a.dec, b.dec);
    EXPECT_EQ(a.dist, b.dist);
}

TEST(BodyPlaces, ObserverRoutinesFailFirstAfterLoad) {
    expectFailed(tpplan(2460000.5), "tpplan_");
    expectFailed(lpplan(6.5), "lpplan_");
}

TEST(BodyPlaces, FailurePropagatesToThePartner) {
    expectFailed(applan(2451545.0, 3, 3), "body is the Earth");
    expectFailed(tpplan(6.5), "after it");
    EXPECT_GT(applan(2451545.0).dist, 0.0);
    EXPECT_GT(tpplan(6.5).dist, 0.0);
    expectFailed(applan(2600000.5), "date out of range");
    expectFailed(tpplan(6.5), "after the range failure");
    expectFailed(tpplan(6.5), "still");
    EXPECT_GT(applan(2451545.0).dist, 0.0);
    EXPECT_GT(tpplan(6.5).dist, 0.0);
    expectFailed(vpplan(1e9), "virtual, out of range");
    expectFailed(lpplan(6.5), "local after it");
    expectFailed(asplan(2451545.0, 5, 5), "astrometric, body is the Earth");
}

TEST(BodyPlaces, NaNDateFailsInsteadOfHanging) {
    expectFailed(applan(std::nan("")), "applan_");
    expectFailed(tpplan(6.5), "tpplan_");
    expectFailed(asplan(std::nan("")), "asplan_");
}

TEST(BodyPlaces, GeometricDistanceOfTheSun) {
    const Place geo = applan(2451545.0);
    EXPECT_DIGITS("0.983327", geo.dist);
    const Place topo = tpplan(6.5);
    EXPECT_LT(std::fabs(topo.dist - geo.dist), 4.3e-5);
    EXPECT_NE(topo.dist, geo.dist);
}

TEST(BodyPlaces, EarthCacheKeyedByDateAndObserver) {
    const Place a = applan(2455000.0);
    // Within 1e-8 day the stored Earth serves the same Earth number; the TDB
    // date and so the Sun's place follow the new date.
    const Place b = applan(2455000.0 + 0.5e-8);
    EXPECT_GT(b.dist, 0.0);
    EXPECT_NEAR(a.ra, b.ra, 1e-9);
    // Another number is another observer, even at the same date: 42 names the
    // Sun, and the Sun seen from the Sun is at distance 0.
    EXPECT_EQ(0.0, applan(2455000.0 + 0.5e-8, 0, 42).dist);
    EXPECT_EQ(0.0, applan(2455000.0 + 1.0, 0, 42).dist);
}

TEST(BodyPlaces, SiderealTimeGivenAsHours) {
    applan(2460000.5);
    const Place a = tpplan(6.5);
    const Place b = tpplan(30.5);
    expectSame(a, b);
    const Place c = tpplan(100.0);  // still a sidereal time: 4 hours
    const Place d = tpplan(4.0);
    expectSame(c, d);
    const Place e = tpplan(-6.5);  // a negative remainder stays negative
    const Place f = tpplan(17.5);
    EXPECT_NEAR(e.ra, f.ra, 1e-12);
    EXPECT_NEAR(e.dec, f.dec, 1e-12);
}

TEST(BodyPlaces, UT1DateUsesThePartnersEquationOfTheEquinoxes) {
    const double date = 2460000.5;
    applan(date);
    const Place byDate = tpplan(date);
    double gmst, oblm, oblt, ee, dpsi, deps;
    const double low = 0.0, tdb = date + 0.0;
    const int32_t mean = 0;
    sidtim_(&date, &low, &mean, &gmst);
    etilt_(&tdb, &oblm, &oblt, &ee, &dpsi, &deps);
    const Place byHours = tpplan(ee / 3600.0 + gmst);
    EXPECT_NEAR(byDate.ra, byHours.ra, 1e-10);
    EXPECT_NEAR(byDate.dec, byHours.dec, 1e-9);
}

TEST(BodyPlaces, ObserverCallsRepeatAndLeaveTheGeocentricPlace) {
    const Place geo = applan(2460000.5);
    const Place t1 = tpplan(6.5, 10.0, -30.0, 1500.0);
    const Place t2 = tpplan(6.5, 10.0, -30.0, 1500.0);
    expectSame(t1, t2);
    const Place other = tpplan(6.5, 100.0, 60.0, 0.0);
    EXPECT_NE(t1.ra, other.ra);
    expectSame(geo, applan(2460000.5));
    expectSame(t1, tpplan(6.5, 10.0, -30.0, 1500.0));
}

TEST(BodyPlaces, VirtualAndAstrometricPlaces) {
    const double date = 2460000.5;
    const Place app = applan(date);
    const Place vir = vpplan(date);
    const Place ast = asplan(date);
    EXPECT_EQ(app.dist, vir.dist);
    EXPECT_EQ(app.dist, ast.dist);
    // The virtual place turned to the true equator of date is the apparent one.
    double ra, dec;
    zqtest::toTrueOfDate(date, vir.ra, vir.dec, ra, dec);
    EXPECT_NEAR(app.ra, ra, 1e-12);
    EXPECT_NEAR(app.dec, dec, 1e-11);
    // Aberration moves the Sun by about 20.5" against the Earth's motion.
    const double sep = std::acos(std::sin(vir.dec * M_PI / 180) * std::sin(ast.dec * M_PI / 180) +
                                 std::cos(vir.dec * M_PI / 180) * std::cos(ast.dec * M_PI / 180) *
                                     std::cos((vir.ra - ast.ra) * M_PI / 12));
    EXPECT_NEAR(20.5, sep * 206264.806, 0.5);
    // The local place is the topocentric one without precession and nutation.
    const Place loc = lpplan(6.5);
    EXPECT_GT(loc.dist, 0.0);
    EXPECT_LT(std::fabs(loc.dist - vir.dist), 4.3e-5);
}

}  // namespace
