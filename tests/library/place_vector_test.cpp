// Vector and angle utilities, the shift to the observer, aberration and
// light deflection.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// Checks the geometric steps between a catalogue star or body and its direction on the sky, with
// inputs whose results can be worked out by hand. The helpers angles and vectrs wrap
// pointer-argument routines so that tests can pass plain values. A star goes through vectrs to a
// position and velocity, and angles turns the position back into hours and degrees, which closes
// the loop. Positions are in AU and velocities in AU per day. Many checks demand exact equality,
// so even a reordered sum in the library can fail them.
struct RaDec {
    double ra, dec;
};

RaDec angles(double x, double y, double z) {
    const double v[3] = {x, y, z};
    RaDec r;
    angles_(v, &r.ra, &r.dec);
    return r;
}

// Along the pole the declination is exactly +-90: the arcsecond constant,
// one unit in the last place above 648000 / pi, takes atan2's pi/2 one unit
// past 90 (90.000000000000014).
TEST(Angles, PoleIsExactlyNinetyDegrees) {
    // The squares of 1e-300 underflow to 0 and that of 1e300 overflows to infinity, so these rows
    // also hold the result at both ends of the double range.
    struct Row {
        double x, y, z, dec;
    } rows[] = {{0, 0, 1, 90.0},      {0, 0, -1, -90.0},     {0, 0, 3e-300, 90.0},
                {1e-300, 0, 1, 90.0}, {0, -1e-300, -1, -90.0}, {0, 0, 1e300, 90.0}};
    for (const Row &r : rows) {
        const RaDec a = angles(r.x, r.y, r.z);
        EXPECT_EQ(r.dec, a.dec) << r.x << " " << r.y << " " << r.z << ": " << a.dec - r.dec;
        // Right ascension has no meaning at a pole, so just its range [0, 24) is required.
        EXPECT_GE(a.ra, 0.0);
        EXPECT_LT(a.ra, 24.0);
    }
}

TEST(Angles, SpecialDirections) {
    struct Row {
        double x, y, z, ra, dec;
    } rows[] = {
        {0, 0, 1, 0.0, 90.0}, {0, 0, -2, 0.0, -90.0}, {0, 0, 0, 0.0, 0.0},
        {1, -1e-30, 0, 0.0, 0.0},  // a tiny negative angle that becomes exactly 24
        {0, 1, 0, 6.0, 0.0},       {-1, 0, 0, 12.0, 0.0},
    };
    for (const Row &r : rows) {
        const RaDec a = angles(r.x, r.y, r.z);
        EXPECT_NEAR(r.ra, a.ra, 1e-14) << r.x << " " << r.y << " " << r.z;
        EXPECT_NEAR(r.dec, a.dec, 1e-13);
    }
    EXPECT_EQ(0.0, angles(1, -1e-30, 0).ra);
    // atan2(-0.001, 1) is about -0.001 rad or -0.0038 h, which wraps to about 23.9962: a small but
    // representable negative angle must not collapse to 0 as -1e-30 does.
    const RaDec below = angles(1, -0.001, 0);
    EXPECT_LT(below.ra, 24.0);
    EXPECT_GT(below.ra, 23.99);
    // The same direction at lengths 1 and 1e13; y is a negative zero, whose sign must not make the
    // two right ascensions differ.
    const RaDec unit = angles(0.6, -0.0, 0.8), longer = angles(6e12, -0.0, 8e12);
    EXPECT_EQ(unit.ra, longer.ra);
    EXPECT_NEAR(unit.dec, longer.dec, 1e-13);
}

struct Star {
    double pos[3], vel[3];
};

Star vectrs(double ra, double dec, double pmra, double pmdec, double px, double rv) {
    Star s;
    vectrs_(&ra, &dec, &pmra, &pmdec, &px, &rv, s.pos, s.vel);
    return s;
}

TEST(Vectrs, PositionAndMotion) {
    const Star s = vectrs(0.0, 0.0, 0.0, 0.0, 1.0, 1.0);
    // At a parallax of 1" the distance is the number of arcseconds in a radian, and RA 0, Dec 0
    // puts all of it on +x.
    EXPECT_EQ(206264.8062470964, s.pos[0]);
    EXPECT_EQ(0.0, s.pos[1]);
    EXPECT_EQ(0.0, s.pos[2]);
    // A radial velocity of 1 km/s becomes 86400 km a day, divided by the kilometres in an AU:
    // about 5.78e-4 AU per day, positive for a receding star.
    EXPECT_EQ(86400.0 / 149597870.0, s.vel[0]);
    EXPECT_EQ(0.0, s.vel[1]);
    EXPECT_EQ(0.0, s.vel[2]);
    const Star still = vectrs(5.5, -30.0, 0.0, 0.0, 0.2, 0.0);
    for (double v : still.vel) EXPECT_EQ(0.0, std::fabs(v));
    // Back to the catalogue place.
    for (double dec : {-89.9, -45.0, 0.0, 12.3, 89.9}) {
        // The declinations stop short of the poles, where the right ascension could not be
        // recovered.
        for (double ra : {0.0, 3.7, 12.0, 23.99}) {
            const Star t = vectrs(ra, dec, 0.1, 1.0, 0.5, 10.0);
            const RaDec back = angles(t.pos[0], t.pos[1], t.pos[2]);
            EXPECT_NEAR(ra, back.ra, 1e-12);
            EXPECT_NEAR(dec, back.dec, 1e-11);
        }
    }
}

TEST(Vectrs, NonPositiveParallaxIsTheLeastParallax) {
    const Star least = vectrs(3.0, 20.0, 0.5, -2.0, 1.0e-7, 15.0);
    // NaN compares false with every number, so a bare px <= 0 test in the library would let it
    // through; it must end at the same 1e-7" floor.
    for (double px : {0.0, -1.0, -HUGE_VAL, std::nan("")}) {
        const Star s = vectrs(3.0, 20.0, 0.5, -2.0, px, 15.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(least.pos[i], s.pos[i]) << px;
            EXPECT_EQ(least.vel[i], s.vel[i]) << px;
        }
    }
}

TEST(Propmo, LinearMotion) {
    const double p[3] = {1.0, 2.0, 3.0}, v[3] = {0.5, -0.25, 0.0};
    double out[3];
    const double a = 2451545.0, b = 2451545.0, c = 2451547.0;
    propmo_(&a, p, v, &b, out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], out[i]);
    // Two days of motion: 1 + 2 x 0.5 = 2, 2 - 2 x 0.25 = 1.5, and 3 stays. These values are exact
    // in binary, hence the exact comparisons.
    propmo_(&a, p, v, &c, out);
    EXPECT_EQ(2.0, out[0]);
    EXPECT_EQ(1.5, out[1]);
    EXPECT_EQ(3.0, out[2]);
}

TEST(Geocen, ShiftAndLightTime) {
    const double body[3] = {1.0, 2.0, 2.0}, obs[3] = {1.0, 2.0, 2.0}, far[3] = {4.0, 6.0, 2.0};
    double p[3], tl;
    geocen_(body, obs, p, &tl);
    for (double v : p) EXPECT_EQ(0.0, v);
    EXPECT_EQ(0.0, tl);
    // The difference is (3, 4, 0), of length 5 AU; dividing by the speed of light in AU per day
    // gives about 0.0289 day.
    geocen_(far, obs, p, &tl);
    EXPECT_EQ(3.0, p[0]);
    EXPECT_EQ(4.0, p[1]);
    EXPECT_EQ(0.0, p[2]);
    EXPECT_EQ(5.0 / 173.14463348, tl);
}

TEST(Aberat, LightTimeZeroMeansFromThePosition) {
    const double p[3] = {0.3, -0.8, 0.4}, v[3] = {0.01, 0.012, -0.003};
    double a[3], b[3];
    const double zero = 0.0;
    // The squares are summed in x, y, z order because the results are compared for exact equality,
    // and another order could round differently.
    const double tl = std::sqrt(0.3 * 0.3 + 0.8 * 0.8 + 0.4 * 0.4) / 173.14463348;
    aberat_(p, v, &zero, a);
    aberat_(p, v, &tl, b);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i], b[i]);
}

TEST(Aberat, PerpendicularVelocityShortensAndTilts) {
    const double p[3] = {1.0, 0.0, 0.0}, v[3] = {0.0, 0.0173, 0.0};  // about 30 km/s
    const double tl = 1.0 / 173.14463348;
    double out[3];
    aberat_(p, v, &tl, out);
    // About 1e-4, so gammai falls short of 1 by only 5e-9. With the velocity at right angles to p
    // their dot product is 0, which leaves gammai along x and the light time times the speed along
    // y.
    const double beta = 0.0173 / 173.14463348;
    const double gammai = std::sqrt(1.0 - beta * beta);
    EXPECT_EQ(gammai, out[0]);
    EXPECT_EQ(tl * 0.0173, out[1]);
    EXPECT_EQ(0.0, out[2]);
    // Tilted towards the velocity by about 20.6".
    EXPECT_NEAR(20.6, std::atan2(out[1], out[0]) * 206264.806, 0.1);
}

TEST(Sunfld, NoDeflectionNearTheSunsDirectionOrItsOpposite) {
    const double pe[3] = {1.0, 0.0, 0.0};  // observer 1 AU from the Sun on +x
    // Body 2" from the Sun's direction (-x) and 2" from the opposite one.
    const double a = 2.0 / 206264.806;
    const double towardSun[3] = {-std::cos(a), std::sin(a), 0.0};
    const double opposite[3] = {5.0 * std::cos(a), 5.0 * std::sin(a), 0.0};
    for (const double *p : {towardSun, opposite}) {
        double out[3];
        sunfld_(p, pe, out);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p[i], out[i]);
    }
}

TEST(Sunfld, ADistantBodyAtNinetyDegreesMovesAwayFromTheSun) {
    const double pe[3] = {1.0, 0.0, 0.0};
    // At 1e6 AU the directions from the Sun and from the observer differ by only 1e-6 rad, so both
    // are practically at ninety degrees.
    const double p[3] = {0.0, 1e6, 0.0};
    double out[3];
    sunfld_(p, pe, out);
    const double shift = std::atan2(out[0], out[1]) * 206264.806;  // towards +x, away from the Sun
    EXPECT_NEAR(0.004, shift, 0.0002);
    EXPECT_GT(shift, 0.0);
}

}  // namespace
