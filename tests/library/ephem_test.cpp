// The Sun series and the solar-system body interface.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// Put into output arrays before a call; an element still exactly equal to it afterwards was not
// written.
constexpr double kSentinel = -12345.678;

// The checks use rs[0] as distance, rs[1] and rs[2] as longitude and latitude in degrees, rs[3] as
// longitude in radians, and rs[10] to rs[12] as the rectangular place.
struct SunResult {
    double el[21], rs[13];
};

SunResult sunAt(double date) {
    SunResult s;
    for (double &v : s.el) v = kSentinel;
    for (double &v : s.rs) v = kSentinel;
    sun_(&date, s.el, s.rs);
    return s;
}

TEST(Sun, NearPerihelionAtJ2000) {
    const SunResult s = sunAt(2451545.0);
    EXPECT_LT(s.rs[0], 0.99);
    EXPECT_GT(s.rs[0], 0.98);
    EXPECT_NEAR(280.0, s.rs[1], 1.0);
    EXPECT_LT(std::fabs(s.rs[2]) * 3600.0, 1.0);
    // Exact on purpose: the degrees must be the radians times this very constant, not merely close
    // to it.
    EXPECT_EQ(s.rs[1], s.rs[3] * 57.29577951308232);
    EXPECT_EQ(1.00000030007166, s.el[0]);
    EXPECT_EQ(0.01670832, s.el[1]);
    // 84381.448 arcseconds turned into radians, about 0.40909 (23.44 degrees). The brackets fix
    // the order of rounding, which matters in an exact comparison.
    EXPECT_EQ(84381.448 * (1000.0 / 206264806.2470964), s.el[12]);
    // Rectangular place: same direction as longitude and latitude, on the
    // equator of date.
    const double r = std::sqrt(s.rs[10] * s.rs[10] + s.rs[11] * s.rs[11] + s.rs[12] * s.rs[12]);
    EXPECT_NEAR(s.rs[0], r, 1e-15);
}

TEST(Sun, NegativeLongitudeBefore1999) {
    const SunResult s = sunAt(2451545.0 - 365.25);
    // Longitude is reduced by whole turns but keeps its sign: a year before J2000 it is about -80,
    // while a year after it is about 280. Callers must not assume 0 to 360.
    EXPECT_NEAR(-80.0, s.rs[1], 1.5);
    EXPECT_LT(s.rs[3], 0.0);
    EXPECT_LT(s.el[8], 0.0);  // the reduced mean longitude keeps its sign
    // The rectangular place is that of the longitude + 360.
    const SunResult later = sunAt(2451545.0 + 365.25);
    EXPECT_NEAR(later.rs[1] - 360.0, s.rs[1], 1.0);
}

// Element numbers here count from 1, hence the i - 1. The two lists for el together cover all 21
// elements.
TEST(Sun, WritesOnlyItsElements) {
    const SunResult s = sunAt(2460000.5);
    for (int i : {3, 4, 6, 7, 8, 18, 19, 20}) EXPECT_EQ(kSentinel, s.el[i - 1]) << "element " << i;
    for (int i : {1, 2, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21}) {
        EXPECT_NE(kSentinel, s.el[i - 1]) << "element " << i;
    }
    for (int i = 6; i <= 10; ++i) EXPECT_EQ(kSentinel, s.rs[i - 1]) << "result " << i;
}

struct Body {
    double pos[3], vel[3];
    int32_t err;
};

// The error code is not preset, so the tests rely on solsys_ setting it on every call, success (0)
// included.
Body body(double date, int32_t number, int32_t origin) {
    Body b;
    for (int i = 0; i < 3; ++i) b.pos[i] = b.vel[i] = kSentinel;
    solsys_(&date, &number, &origin, b.pos, b.vel, &b.err);
    return b;
}

// Code 1 means too early and 2 too late, infinity included. On either, position and velocity keep
// what the caller had, so the code must be checked before they are used.
TEST(Solsys, DateRangeWithBothEndsIncluded) {
    struct Row {
        double date;
        int32_t err;
    } rows[] = {{2340000.5, 0}, {2560000.5, 0}, {2340000.4999, 1}, {2560000.5001, 2},
                {-1e300, 1},    {HUGE_VAL, 2}};
    for (const Row &r : rows) {
        for (int32_t origin : {0, 1}) {
            const Body b = body(r.date, 3, origin);
            EXPECT_EQ(r.err, b.err) << r.date;
            if (r.err != 0) {
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(kSentinel, b.pos[i]);  // untouched
                    EXPECT_EQ(kSentinel, b.vel[i]);
                }
            }
        }
    }
}

TEST(Solsys, BodyNumbersAndOrigins) {
    const double d = 2460000.5;
    const Body earth = body(d, 3, 1);
    EXPECT_NEAR(0.99, std::sqrt(earth.pos[0] * earth.pos[0] + earth.pos[1] * earth.pos[1] +
                                earth.pos[2] * earth.pos[2]),
                0.02);
    // Numbers 2, 4 and 9 give the Earth just as 3 does; the numbers in the later loop, 10 and the
    // negative ones among them, give the Sun.
    for (int32_t n : {2, 4, 9}) {
        const Body other = body(d, n, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(earth.pos[i], other.pos[i]) << n;
    }
    const Body sunBary = body(d, 0, 0);
    const double offset = std::sqrt(sunBary.pos[0] * sunBary.pos[0] +
                                    sunBary.pos[1] * sunBary.pos[1] + sunBary.pos[2] * sunBary.pos[2]);
    EXPECT_GT(offset, 0.0);
    EXPECT_LT(offset, 0.0101);
    for (int32_t n : {0, 1, 10, -5, INT32_MIN, INT32_MAX}) {
        // Origin 7 acts like 1, from the Sun, and INT32_MIN like 0, from the barycentre. Seen from
        // itself the Sun has exactly zero position and velocity.
        const Body helio = body(d, n, 7);
        const Body bary = body(d, n, INT32_MIN);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(0.0, helio.pos[i]) << n;
            EXPECT_EQ(0.0, helio.vel[i]) << n;
            EXPECT_EQ(sunBary.pos[i], bary.pos[i]) << n;
            EXPECT_EQ(sunBary.vel[i], bary.vel[i]) << n;
        }
    }
    // The Earth from the barycentre is the Earth from the Sun plus the Sun
    // from the barycentre.
    const Body earthBary = body(d, 3, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(earth.pos[i] + sunBary.pos[i], earthBary.pos[i]);
}

// Velocity is a central difference: positions 0.1 day either side, divided by 0.2. The speed of
// 0.0172 AU a day is 0.0172 * 149.6 million km / 86400 s, or 29.8 km/s.
TEST(Solsys, VelocityIsTheDifferenceOverAFifthOfADay) {
    const Body e = body(2455000.0, 3, 1);
    const Body before = body(2455000.0 - 0.1, 3, 1);
    const Body after = body(2455000.0 + 0.1, 3, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ((after.pos[i] - before.pos[i]) / 0.2, e.vel[i]);
    // About 30 km/s.
    const double v = std::sqrt(e.vel[0] * e.vel[0] + e.vel[1] * e.vel[1] + e.vel[2] * e.vel[2]);
    EXPECT_NEAR(0.0172, v, 0.0005);
}

TEST(Solsys, BarycentreReusedWithinAMicroday) {
    const Body first = body(2455000.0, 0, 0);
    body(2400000.0, 3, 1);  // heliocentric: neither uses nor moves the stored offset
    // 0.9e-6 day is inside the tolerance, so the stored offset comes back bit for bit; 2e-6 is
    // outside and forces a new one.
    const Body near = body(2455000.0 + 0.9e-6, 0, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.pos[i], near.pos[i]);
    const Body beyond = body(2455000.0 + 2e-6, 0, 0);
    EXPECT_NE(first.pos[0], beyond.pos[0]);
}

}  // namespace
