// Zenith distance, azimuth and refraction.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

double refraction(double zd, double height = 0.0) {
    double r;
    refrac_(&height, &zd, &r);
    return r;
}

void setAtmosphere(double p, double t, double v3 = 0.0, double v4 = 0.5) {
    refdat_(&p, &t, &v3, &v4);
}

TEST(Refrac, StandardAtmosphere) {
    EXPECT_NEAR(34.5, refraction(90.0) * 60.0, 0.05);
    EXPECT_LT(refraction(45.0) * 60.0, 1.0);
    EXPECT_GT(refraction(45.0) * 60.0, 0.95);
    EXPECT_NEAR(49.8, refraction(91.0) * 60.0, 0.05);
    EXPECT_GT(refraction(0.1), 0.0);
    EXPECT_LT(refraction(0.1), 1e-4);
    EXPECT_NEAR(30.9, refraction(90.0, 1000.0) * 60.0, 0.05);
    // Bennett's formula with the 0.016667 arcminute factor at 1010 mbar and
    // 10 C, evaluated in 40-digit decimal arithmetic.
    EXPECT_DIGITS("0.5742309509732", refraction(90.0));
    EXPECT_DIGITS("0.01656941296643", refraction(45.0));
}

TEST(Refrac, RangeBoundsAreRefracted) {
    EXPECT_EQ(0.0, refraction(0.09));
    EXPECT_EQ(0.0, refraction(91.0001));
    EXPECT_EQ(0.0, refraction(-5.0));
    EXPECT_EQ(0.0, refraction(std::nan("")));
    EXPECT_GT(refraction(0.1), 0.0);
    EXPECT_GT(refraction(91.0), 0.0);
}

TEST(Refrac, StoredAtmosphereRules) {
    setAtmosphere(1000.0, 20.0);
    EXPECT_NEAR(32.9, refraction(90.0, 0.0) * 60.0, 0.05);
    EXPECT_EQ(refraction(90.0, 0.0), refraction(90.0, 3000.0));  // height not read
    setAtmosphere(1.0, -99.9);  // both just usable
    // Bennett's formula at 1 mbar and -99.9 C, in 40-digit decimal arithmetic.
    EXPECT_DIGITS("0.0009295111228868", refraction(90.0));
    setAtmosphere(-999.0, -999.0, -999.0, -999.0);  // as at load
    const double fresh1000 = refraction(90.0, 1000.0);
    setAtmosphere(0.5, 20.0);
    EXPECT_EQ(fresh1000, refraction(90.0, 1000.0));
    setAtmosphere(1000.0, -100.0);
    EXPECT_EQ(fresh1000, refraction(90.0, 1000.0));
    // Stored values 3 and 4 change nothing.
    setAtmosphere(1000.0, 20.0, 0.0, 0.5);
    const double base = refraction(80.0);
    setAtmosphere(1000.0, 20.0, 1e300, -7.0);
    EXPECT_EQ(base, refraction(80.0));
}

struct Horizon {
    double zd, az, rar, decr;
};

Horizon zdaz(double ujd, double lon, double lat, double ra, double dec, int32_t refr,
             double ht = 0.0, double xp = 0.0, double yp = 0.0) {
    Horizon h;
    zdaz_(&ujd, &xp, &yp, &lon, &lat, &ht, &ra, &dec, &refr, &h.zd, &h.az, &h.rar, &h.decr);
    return h;
}

// The hour angle h east or west puts an object at a chosen altitude on the
// meridian of Greenwich at sidereal time 0 for latitude 0: dec = 0, ra = -h.
TEST(Zdaz, RefractionIterationExamples) {
    struct Row {
        double trueZd;
        const char *observed;
    } rows[] = {{45.0, "44.983"}, {90.0, "89.518"}, {91.2, "91.2"}};
    for (const Row &r : rows) {
        // An object due east at zenith distance z: ra = gast + z / 15 on the equator.
        const Horizon geo = zdaz(0.0, 0.0, 0.0, r.trueZd / 15.0, 0.0, 0);
        EXPECT_NEAR(r.trueZd, geo.zd, 1e-12);
        const Horizon obs = zdaz(0.0, 0.0, 0.0, r.trueZd / 15.0, 0.0, 1);
        EXPECT_DIGITS(r.observed, obs.zd) << r.trueZd;
        EXPECT_EQ(geo.az, obs.az);
    }
    EXPECT_EQ(zdaz(0.0, 0.0, 0.0, 91.2 / 15.0, 0.0, 0).zd, zdaz(0.0, 0.0, 0.0, 91.2 / 15.0, 0.0, 1).zd);
}

TEST(Zdaz, OptionsOtherThanOneDoNotRefract) {
    for (int32_t opt : {0, 2, -1, INT32_MIN}) {
        const Horizon h = zdaz(6.0, 20.0, 50.0, 5.0, 10.0, opt);
        EXPECT_EQ(5.0, h.rar);
        EXPECT_EQ(10.0, h.decr);
        EXPECT_EQ(zdaz(6.0, 20.0, 50.0, 5.0, 10.0, 0).zd, h.zd);
    }
}

TEST(Zdaz, ZenithAndPole) {
    // Declination = latitude, ra = local sidereal time.
    const Horizon h = zdaz(3.0, 30.0, 40.0, 5.0, 40.0, 1);
    EXPECT_NEAR(0.0, h.zd, 1e-12);
    EXPECT_EQ(5.0, h.rar);  // no refraction within 0.1 degree of the zenith
    EXPECT_EQ(40.0, h.decr);
    // The celestial pole seen from the pole: no horizontal component at all.
    const Horizon p = zdaz(0.0, 0.0, 90.0, 0.0, 90.0, 0);
    EXPECT_EQ(0.0, p.az);
}

TEST(Zdaz, SiderealTimeArgument) {
    const Horizon a = zdaz(6.5, 10.0, 45.0, 3.0, 20.0, 1);
    const Horizon b = zdaz(30.5, 10.0, 45.0, 3.0, 20.0, 1);
    EXPECT_EQ(a.zd, b.zd);
    EXPECT_EQ(a.az, b.az);
    const Horizon c = zdaz(100.0, 10.0, 45.0, 3.0, 20.0, 1);
    const Horizon d = zdaz(4.0, 10.0, 45.0, 3.0, 20.0, 1);
    EXPECT_EQ(c.zd, d.zd);
    // 100.5 is a Julian date: apparent sidereal time from it.
    double gast;
    const double jd = 100.5, low = 0.0;
    const int32_t apparent = 1;
    sidtim_(&jd, &low, &apparent, &gast);
    const Horizon e = zdaz(100.5, 10.0, 45.0, 3.0, 20.0, 1);
    const Horizon f = zdaz(gast, 10.0, 45.0, 3.0, 20.0, 1);
    EXPECT_EQ(e.zd, f.zd);
    EXPECT_EQ(e.az, f.az);
}

TEST(Zdaz, AzimuthRange) {
    // An object a hair west of north at the equator: azimuth just below 360.
    const Horizon h = zdaz(0.0, 0.0, 0.0, -1e-9, 60.0, 0);
    EXPECT_LT(h.az, 360.0);
    EXPECT_GT(h.az, 359.9);
    for (double ra = -24.0; ra <= 24.0; ra += 0.37) {
        const Horizon g = zdaz(1.0, -70.0, -33.0, ra, -10.0, 1);
        EXPECT_GE(g.az, 0.0);
        EXPECT_LT(g.az, 360.0);
    }
}

TEST(Zdaz, RefractedPlaceMayShareStorage) {
    double ujd = 7.25, xp = 0.0, yp = 0.0, lon = 13.4, lat = 52.5, ht = 0.0;
    double ra = 17.99, dec = -23.4, zd1, az1, rar, decr, zd2, az2;
    const int32_t refr = 1;
    zdaz_(&ujd, &xp, &yp, &lon, &lat, &ht, &ra, &dec, &refr, &zd1, &az1, &rar, &decr);
    zdaz_(&ujd, &xp, &yp, &lon, &lat, &ht, &ra, &dec, &refr, &zd2, &az2, &ra, &dec);
    EXPECT_EQ(zd1, zd2);
    EXPECT_EQ(az1, az2);
    EXPECT_EQ(rar, ra);
    EXPECT_EQ(decr, dec);
}

TEST(Zdaz, AbsurdAtmosphereDoesNotHang) {
    setAtmosphere(1e6, 10.0);
    const Horizon h = zdaz(0.0, 0.0, 0.0, 89.0 / 15.0, 0.0, 1);
    EXPECT_TRUE(std::isfinite(h.zd));
    setAtmosphere(1e6, -273.0);  // division by zero in the scaling: infinite refraction
    const Horizon i = zdaz(0.0, 0.0, 0.0, 89.0 / 15.0, 0.0, 1);
    (void)i;  // defined, whatever it is
}

}  // namespace
