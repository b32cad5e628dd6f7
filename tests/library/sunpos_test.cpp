// The Sun's elevation at an observer.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// Checks the Sun's elevation, azimuth, distance and place that sunpos_ gives for an observer's
// local date and time. The wrapper sunpos collects the five outputs in one struct, and the tests
// compare them with a reference table, between time zones, and with refraction on and off. A call
// with refraction off serves as the geometric baseline for the same call with it on.
struct SunOut {
    double elev, az, dist, ra, dec;
};

// The hour is local decimal time and zone is what local time is ahead of UT, so 13.5125 with zone
// 2.0 means 11:30:45 UT.
SunOut sunpos(double lat, double lon, int32_t y, int32_t m, int32_t d, double hour, double zone,
              int32_t refr) {
    SunOut s;
    sunpos_(&lat, &lon, &y, &m, &d, &hour, &zone, &refr, &s.elev, &s.az, &s.dist, &s.ra, &s.dec);
    return s;
}

// The expected values are text so that trailing zeros survive: "0.19838590" states one digit more
// than the same number held as a double could show.
struct SunRow {
    double lat, lon;
    int32_t y, m, d;
    double hour, zone;
    int32_t refr;
    const char *elev, *az, *dist, *ra, *dec;
};

// The first two rows differ only in refraction. It lifts the Sun by 0.00658 degrees, and as the
// Sun is almost due south, nearly all of that goes into the declination.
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
    // Elevation and azimuth still look ordinary out here (5.038174 and 265.107695 in the table),
    // so the zero distance is what marks the result as unusable.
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
    // Bisection on the geometric elevation, with the Sun down at lo and up at hi. Sixty halvings
    // of 1.5 h go below the spacing of doubles near 8, so hi ends at the crossing itself.
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (sunpos(52.5, 13.4, 2024, 12, 21, mid, 1.0, 0).elev < 0.0 ? lo : hi) = mid;
    }
    const SunOut geo = sunpos(52.5, 13.4, 2024, 12, 21, hi, 1.0, 0);
    const SunOut refr = sunpos(52.5, 13.4, 2024, 12, 21, hi, 1.0, 1);
    EXPECT_NEAR(0.48, refr.elev - geo.elev, 0.01);
    // Refraction acts along the vertical: the azimuth stays the same to the last bit while the
    // right ascension shifts.
    EXPECT_EQ(geo.az, refr.az);
    EXPECT_NE(geo.ra, refr.ra);
    // At 45 degrees about 0.017.
    const SunOut g45 = sunpos(45.0, 0.0, 2024, 3, 20, 11.0, 0.0, 0);
    const SunOut r45 = sunpos(45.0, 0.0, 2024, 3, 20, 11.0, 0.0, 1);
    EXPECT_NEAR(45.0, g45.elev, 3.0);
    EXPECT_NEAR(0.017, r45.elev - g45.elev, 0.002);
}

TEST(Sunpos, NightAndDeepBelowTheHorizon) {
    // 1.0 at zone 2.0 is 23.0 UT on the day before, so this call also steps back over midnight.
    const SunOut geo = sunpos(45.0, 7.0, 2024, 6, 15, 1.0, 2.0, 0);
    const SunOut refr = sunpos(45.0, 7.0, 2024, 6, 15, 1.0, 2.0, 1);
    EXPECT_LT(geo.elev, -1.0);
    EXPECT_EQ(geo.elev, refr.elev);  // no refraction below 91 degrees zenith distance
    EXPECT_EQ(geo.ra, refr.ra);
    EXPECT_EQ(geo.dec, refr.dec);
    // Rules out the zero distance of a date outside the ephemeris, for which the equalities above
    // would prove little.
    EXPECT_GT(geo.dist, 0.98);
}

}  // namespace
