// The Sun's elevation at an observer, and the places of a body it is built on.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

struct SunOut {
    double elev, az, dist, ra, dec;
};

SunOut sunpos(double lat, double lon, int32_t y, int32_t m, int32_t d, double hour, double zone,
              int32_t refr) {
    SunOut s;
    sunpos_(&lat, &lon, &y, &m, &d, &hour, &zone, &refr, &s.elev, &s.az, &s.dist, &s.ra, &s.dec);
    return s;
}

struct SunRow {
    double lat, lon;
    int32_t y, m, d;
    double hour, zone;
    int32_t refr;
    const char *elev, *az, *dist, *ra, *dec;
};

const SunRow kSunRows[] = {
    {45.0, 7.0, 2024, 6, 15, 13.5125, 2.0, 1, "68.340793", "178.839216", "1.0157517", "5.6264022", "23.344135"},
    {45.0, 7.0, 2024, 6, 15, 13.5125, 2.0, 0, "68.334213", "178.839216", "1.0157517", "5.6264096", "23.337556"},
    {52.5, 13.4, 2024, 12, 21, 8.25, 1.0, 1, "-0.217008", "129.375974", "0.98373604", "17.970446", "-22.904993"},
    {52.5, 13.4, 2024, 12, 21, 8.25, 1.0, 0, "-0.840338", "129.375974", "0.98373604", "17.993583", "-23.440471"},
    {-34.0, 151.0, 2024, 1, 10, 9.0, 10.0, 1, "48.258656", "85.694065", "0.98339004", "19.382625", "-22.074070"},
    {40.0, -74.0, 2024, 3, 20, 7.0, -5.0, 1, "10.986552", "99.107989", "0.99595603", "0.018447002", "0.19838590"},
    // Outside the ephemeris: the place of RA 0, Dec 0 at distance 0, refracted.
    {45.0, 7.0, 2300, 6, 15, 13.5125, 2.0, 1, "5.038174", "265.107695", "0", "0.0076844264", "0.11610759"},
};

TEST(Sunpos, ReferenceTableToEveryDigit) {
    for (const SunRow &r : kSunRows) {
        const SunOut s = sunpos(r.lat, r.lon, r.y, r.m, r.d, r.hour, r.zone, r.refr);
        SCOPED_TRACE(::testing::Message() << r.lat << " " << r.lon << " " << r.y << "-" << r.m
                                          << "-" << r.d << " " << r.hour << " UT" << r.zone
                                          << " refraction " << r.refr);
        EXPECT_DIGITS(r.elev, s.elev);
        EXPECT_DIGITS(r.az, s.az);
        EXPECT_DIGITS(r.dist, s.dist);
        EXPECT_DIGITS(r.ra, s.ra);
        EXPECT_DIGITS(r.dec, s.dec);
    }
}

TEST(Sunpos, OutsideTheEphemerisTheDistanceIsExactlyZero) {
    EXPECT_EQ(0.0, sunpos(45.0, 7.0, 2300, 6, 15, 13.5125, 2.0, 1).dist);
    EXPECT_EQ(0.0, sunpos(45.0, 7.0, 1600, 6, 15, 13.5125, 2.0, 0).dist);
}

TEST(Sunpos, SameInstantInTwoZones) {
    const SunOut a = sunpos(48.0, 11.0, 2024, 8, 1, 14.0, 2.0, 1);
    const SunOut b = sunpos(48.0, 11.0, 2024, 8, 1, 12.0, 0.0, 1);
    EXPECT_NEAR(a.elev, b.elev, 1e-6);
    EXPECT_NEAR(a.az, b.az, 1e-6);
    EXPECT_NEAR(a.ra, b.ra, 1e-7);
    EXPECT_NEAR(a.dec, b.dec, 1e-6);
    // A negative zone moves the instant later: 7.0 at UT-5 is 12.0 UT.
    const SunOut c = sunpos(40.0, -74.0, 2024, 3, 20, 7.0, -5.0, 0);
    const SunOut d = sunpos(40.0, -74.0, 2024, 3, 20, 12.0, 0.0, 0);
    EXPECT_NEAR(c.elev, d.elev, 1e-6);
}

TEST(Sunpos, RefractionLiftsTheSunAndItsPlace) {
    // Find the geometric horizon crossing on a December morning at 52.5 N.
    double lo = 7.5, hi = 9.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (sunpos(52.5, 13.4, 2024, 12, 21, mid, 1.0, 0).elev < 0.0 ? lo : hi) = mid;
    }
    const SunOut geo = sunpos(52.5, 13.4, 2024, 12, 21, hi, 1.0, 0);
    const SunOut refr = sunpos(52.5, 13.4, 2024, 12, 21, hi, 1.0, 1);
    EXPECT_NEAR(0.48, refr.elev - geo.elev, 0.01);
    EXPECT_EQ(geo.az, refr.az);
    EXPECT_NE(geo.ra, refr.ra);
    // At 45 degrees about 0.017.
    const SunOut g45 = sunpos(45.0, 0.0, 2024, 3, 20, 11.0, 0.0, 0);
    const SunOut r45 = sunpos(45.0, 0.0, 2024, 3, 20, 11.0, 0.0, 1);
    EXPECT_NEAR(45.0, g45.elev, 3.0);
    EXPECT_NEAR(0.017, r45.elev - g45.elev, 0.002);
}

TEST(Sunpos, NightAndDeepBelowTheHorizon) {
    const SunOut geo = sunpos(45.0, 7.0, 2024, 6, 15, 1.0, 2.0, 0);
    const SunOut refr = sunpos(45.0, 7.0, 2024, 6, 15, 1.0, 2.0, 1);
    EXPECT_LT(geo.elev, -1.0);
    EXPECT_EQ(geo.elev, refr.elev);  // no refraction below 91 degrees zenith distance
    EXPECT_EQ(geo.ra, refr.ra);
    EXPECT_EQ(geo.dec, refr.dec);
    EXPECT_GT(geo.dist, 0.98);
}

// Places of the Sun.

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
