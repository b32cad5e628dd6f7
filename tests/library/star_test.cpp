// Places of a star, the mean place by iteration, and catalogue
// transformations.
#include <gtest/gtest.h>

#include <cmath>

#include "support.h"
#include "zenqauv/zenqauv.h"

namespace {

// Sirius on the J2000.0 system: hours, degrees, s/century, "/century, ", km/s.
struct Catalogue {
    double ra, dec, pmra, pmdec, px, rv;
};
constexpr Catalogue kSirius{6.7524769, -16.7161167, -3.8005, -122.307, 0.37921, -5.5};
constexpr int32_t kEarth = 3;

struct RaDec {
    double ra, dec;
};

using StarRoutine = void (*)(const double *, const int32_t *, const double *, const double *,
                             const double *, const double *, const double *, const double *,
                             double *, double *);

RaDec place(StarRoutine f, double tjd, const Catalogue &c = kSirius, int32_t n = kEarth) {
    RaDec r;
    f(&tjd, &n, &c.ra, &c.dec, &c.pmra, &c.pmdec, &c.px, &c.rv, &r.ra, &r.dec);
    return r;
}

RaDec observer(void (*f)(const double *, const double *, const double *, const double *, double *,
                         double *),
               double ujd, double lon = 7.0, double lat = 45.0, double ht = 0.0) {
    RaDec r;
    f(&ujd, &lon, &lat, &ht, &r.ra, &r.dec);
    return r;
}

void expectZero(const RaDec &r, const char *what) {
    EXPECT_EQ(0.0, r.ra) << what;
    EXPECT_EQ(0.0, r.dec) << what;
}

TEST(StarPlaces, ObserverRoutinesFailFirstAfterLoad) {
    expectZero(observer(tpstar_, 6.5), "tpstar_");
    expectZero(observer(lpstar_, 2460000.5), "lpstar_");
}

TEST(StarPlaces, FailureUntilThePartnerSucceedsAgain) {
    EXPECT_NE(0.0, place(apstar_, 2460000.5).ra);
    EXPECT_NE(0.0, observer(tpstar_, 6.5).ra);
    expectZero(place(apstar_, 2000000.5), "apstar_ before the ephemeris");
    expectZero(observer(tpstar_, 6.5), "tpstar_ after the failure");
    expectZero(observer(tpstar_, 6.5), "and again");
    EXPECT_NE(0.0, place(apstar_, 2460000.5).ra);
    EXPECT_NE(0.0, observer(tpstar_, 6.5).ra);
    expectZero(place(vpstar_, 2600000.5), "vpstar_ after the ephemeris");
    expectZero(observer(lpstar_, 6.5), "lpstar_");
    expectZero(place(asstar_, 2600000.5), "asstar_");
}

TEST(StarPlaces, CacheByDateAndObserverAndTheTdbDateFollowsEachCall) {
    const RaDec a = place(apstar_, 2460000.5);
    const RaDec b = place(apstar_, 2460000.5, kSirius, 4);  // another number for the Earth
    EXPECT_EQ(a.ra, b.ra);
    EXPECT_EQ(a.dec, b.dec);
    // 42 names the Sun: the observer at the Sun's centre sees no deflection
    // it can compute, so the place is not a number; never the Earth's place.
    const RaDec sun = place(apstar_, 2460000.5, kSirius, 42);
    EXPECT_TRUE(std::isnan(sun.dec));
    const RaDec c = place(apstar_, 2460000.5 + 0.5e-8);
    EXPECT_NEAR(a.ra, c.ra, 1e-11);
}

TEST(StarPlaces, SiderealTimeGivenAsHours) {
    place(apstar_, 2460000.5);
    const RaDec a = observer(tpstar_, 6.5);
    const RaDec b = observer(tpstar_, 30.5);
    EXPECT_EQ(a.ra, b.ra);
    EXPECT_EQ(a.dec, b.dec);
    const RaDec geo = place(apstar_, 2460000.5);
    // Diurnal aberration is at most 0.32": the topocentric place is close.
    EXPECT_LT(std::fabs(a.dec - geo.dec) * 3600.0, 0.33);
    EXPECT_NE(a.dec, geo.dec);
    EXPECT_EQ(a.ra, observer(tpstar_, 6.5).ra);  // repeatable
}

TEST(StarPlaces, VirtualApparentAndAstrometric) {
    const double date = 2460000.5;
    const RaDec app = place(apstar_, date);
    const RaDec vir = place(vpstar_, date);
    const RaDec ast = place(asstar_, date);
    // Apparent = virtual precessed and nutated to the date.
    double ra, dec;
    zqtest::toTrueOfDate(date, vir.ra, vir.dec, ra, dec);
    const double d = vir.dec * M_PI / 180.0;
    EXPECT_NEAR(app.ra, ra, 1e-12);
    EXPECT_NEAR(app.dec, dec, 1e-11);
    // Astrometric and virtual differ by aberration (up to 20.5") and deflection.
    const double sep = std::hypot((vir.ra - ast.ra) * 15.0 * std::cos(d), vir.dec - ast.dec) * 3600.0;
    EXPECT_GT(sep, 1.0);
    EXPECT_LT(sep, 20.6);
}

TEST(StarPlaces, OutputsMayBeTheCataloguePlace) {
    const RaDec separate = place(apstar_, 2455555.5);
    double ra = kSirius.ra, dec = kSirius.dec;
    const double date = 2455555.5;
    apstar_(&date, &kEarth, &ra, &dec, &kSirius.pmra, &kSirius.pmdec, &kSirius.px, &kSirius.rv,
            &ra, &dec);
    EXPECT_EQ(separate.ra, ra);
    EXPECT_EQ(separate.dec, dec);
}

RaDec mean(double tjd, double ra, double dec) {
    RaDec r;
    mpstar_(&tjd, &kEarth, &ra, &dec, &r.ra, &r.dec);
    return r;
}

TEST(Mpstar, InvertsApstarAcrossTheSky) {
    const double date = 2458000.5;
    const Catalogue stars[] = {
        {6.7524769, -16.7161167, 0, 0, 0, 0}, {0.0001, 5.0, 0, 0, 0, 0},
        {23.9999, -5.0, 0, 0, 0, 0},          {12.0, 89.5, 0, 0, 0, 0},
        {18.6156, 38.7837, 0, 0, 0, 0},
    };
    for (const Catalogue &s : stars) {
        const RaDec app = place(apstar_, date, s);
        const RaDec back = mean(date, app.ra, app.dec);
        double dra = back.ra - s.ra;
        dra -= 24.0 * std::round(dra / 24.0);
        EXPECT_LT(std::fabs(dra) * std::cos(s.dec * M_PI / 180.0), 2e-10) << s.ra << " " << s.dec;
        EXPECT_NEAR(s.dec, back.dec, 2e-9) << s.ra << " " << s.dec;
        EXPECT_GE(back.ra, 0.0);
        EXPECT_LT(back.ra, 24.0);
    }
}

TEST(Mpstar, FollowsTheStarAcrossZeroHours) {
    // A mean place just below 24 h whose apparent place is just above 0 h
    // (precession since J2000.0 moves right ascensions near 0 h forward).
    const double date = 2460000.5;
    const Catalogue s{23.99999, 10.0, 0, 0, 0, 0};
    const RaDec app = place(apstar_, date, s);
    ASSERT_LT(app.ra, 1.0);
    const RaDec back = mean(date, app.ra, app.dec);
    EXPECT_NEAR(23.99999, back.ra, 2e-10);
}

// Extra turns in the apparent right ascension are the same star: the mean
// place comes back in [0, 24), that of the reduced start (a start of -24 h
// gave -48.02 h, one of 48 h gave 47.98 h).
TEST(Mpstar, StartOutsideOneTurnGivesTheReducedStarsPlace) {
    const double date = 2458000.5;
    struct Row {
        double start, reduced;
    } rows[] = {{-24.0, 0.0}, {48.0, 0.0}, {-1.0, 23.0}, {30.5, 6.5}, {-47.9999, 0.0001}};
    for (const Row &row : rows) {
        const RaDec given = mean(date, row.start, 10.0);
        const RaDec reduced = mean(date, row.reduced, 10.0);
        EXPECT_GE(given.ra, 0.0) << row.start;
        EXPECT_LT(given.ra, 24.0) << row.start;
        EXPECT_NEAR(reduced.ra, given.ra, 1e-10) << row.start;
        EXPECT_NEAR(reduced.dec, given.dec, 1e-9) << row.start;
        EXPECT_NE(0.0, given.dec) << row.start << ": the iteration did not settle";
    }
}

TEST(Mpstar, FailsWhenApstarFailsAndLeavesTheLastTrialStar) {
    const RaDec none = mean(1.0e6, 5.0, 5.0);  // before the ephemeris
    EXPECT_EQ(0.0, none.ra);
    EXPECT_EQ(0.0, none.dec);
    const RaDec m = mean(2460000.5, 5.0, 5.0);
    const RaDec topo = observer(tpstar_, 6.5);  // reduces the last trial star
    const Catalogue trial{m.ra, m.dec, 0, 0, 0, 0};
    place(apstar_, 2460000.5, trial);
    const RaDec expected = observer(tpstar_, 6.5);
    EXPECT_NEAR(expected.ra, topo.ra, 1e-9);
    EXPECT_NEAR(expected.dec, topo.dec, 1e-8);
}

struct Data {
    double ra, dec, pmra, pmdec, px, rv;
};

Data catran(int32_t option, double date1, const Data &in, double date2) {
    Data out;
    catran_(&option, &date1, &in.ra, &in.dec, &in.pmra, &in.pmdec, &in.px, &in.rv, &date2,
            &out.ra, &out.dec, &out.pmra, &out.pmdec, &out.px, &out.rv);
    return out;
}

void expectClose(const Data &a, const Data &b, double tol, const char *what) {
    EXPECT_NEAR(a.ra, b.ra, tol) << what;
    EXPECT_NEAR(a.dec, b.dec, tol) << what;
    EXPECT_NEAR(a.pmra, b.pmra, tol) << what;
    EXPECT_NEAR(a.pmdec, b.pmdec, tol) << what;
    EXPECT_NEAR(a.px, b.px, tol) << what;
    EXPECT_NEAR(a.rv, b.rv, tol) << what;
}

const Data kStar{6.7524769, -16.7161167, -3.8005, -122.307, 0.37921, -5.5};

TEST(Catran, RoundTripsThatChangeNothing) {
    expectClose(kStar, catran(1, 2000.0, kStar, 2000.0), 1e-9, "option 1, equal dates");
    expectClose(kStar, catran(0, 1950.0, kStar, 2100.0), 1e-9, "option 0");
    expectClose(kStar, catran(4, 1950.0, kStar, 2100.0), 1e-9, "option 4");
    expectClose(kStar, catran(2, 2000.0, kStar, 2000.0), 1e-9, "option 2, 2000 to 2000");
    const Data negative{-1.0, 20.0, 0.1, 0.2, 0.01, 3.0};
    EXPECT_NEAR(23.0, catran(0, 2000.0, negative, 2000.0).ra, 1e-12);  // brought into 0..24
}

TEST(Catran, EpochsAsYearsOrDates) {
    struct Row {
        double year, date;
    } rows[] = {{2000.0, 2451545.0}, {1991.25, 2448349.0625}, {9999.0, (9999.0 - 2000.0) * 365.25 + 2451545.0}};
    for (const Row &r : rows) {
        for (int32_t option : {1, 2, 3}) {
            const Data a = catran(option, r.year, kStar, 2100.0);
            const Data b = catran(option, r.date, kStar, 2100.0);
            EXPECT_EQ(a.ra, b.ra) << r.year;
            EXPECT_EQ(a.pmdec, b.pmdec) << r.year;
        }
    }
    // 10000.0 is a Julian date (4707 BC), not a year.
    const Data y = catran(1, 10000.0, kStar, 2000.0);
    const Data d = catran(1, (10000.0 - 2451545.0) / 365.25 + 2000.0, kStar, 2000.0);
    EXPECT_NEAR(y.dec, d.dec, 1e-9);
}

TEST(Catran, ZeroParallaxComesBackAsZeroWithItsRadialVelocity) {
    const Data distant{3.0, 40.0, 0.01, -0.3, 0.0, 17.25};
    for (int32_t option : {0, 1, 2, 3}) {
        const Data out = catran(option, 2000.0, distant, 2050.0);
        EXPECT_EQ(0.0, out.px) << option;
        EXPECT_EQ(17.25, out.rv) << option;
    }
    const Data negative{3.0, 40.0, 0.01, -0.3, -2.0, 17.25};
    EXPECT_EQ(0.0, catran(1, 2000.0, negative, 2050.0).px);
}

TEST(Catran, SpaceMotionOverALongInterval) {
    const Data out = catran(1, 2000.0, kStar, 2451545.0 + 10000.0 * 365.25);
    // Ten thousand years: Sirius moves about 3.4 degrees in declination.
    EXPECT_NEAR(kStar.dec - 3.4, out.dec, 0.1);
    EXPECT_NE(kStar.px, out.px);
    EXPECT_NE(kStar.rv, out.rv);
    EXPECT_NE(kStar.pmra, out.pmra);
}

TEST(Catran, PrecessionCarriesTheProperMotions) {
    const Data out = catran(2, 2000.0, kStar, 2050.0);
    double pos[3], vel[3];
    vectrs_(&kStar.ra, &kStar.dec, &kStar.pmra, &kStar.pmdec, &kStar.px, &kStar.rv, pos, vel);
    const double j2000 = 2451545.0, j2050 = 2451545.0 + 50 * 365.25;
    double p2[3];
    preces_(&j2000, pos, &j2050, p2);
    double ra, dec;
    angles_(p2, &ra, &dec);
    EXPECT_NEAR(ra, out.ra, 1e-12);
    EXPECT_NEAR(dec, out.dec, 1e-11);
    EXPECT_NEAR(kStar.px, out.px, 1e-12);
    EXPECT_NEAR(kStar.rv, out.rv, 1e-9);
}

TEST(Gethip, MotionlessStar) {
    const double ra = 101.28715533, dec = -16.71611586, zero = 0.0;
    Data out;
    gethip_(&ra, &dec, &zero, &zero, &zero, &zero, &out.ra, &out.dec, &out.pmra, &out.pmdec,
            &out.px, &out.rv);
    EXPECT_NEAR(ra / 15.0, out.ra, 1e-12);
    EXPECT_NEAR(dec, out.dec, 1e-11);
    EXPECT_EQ(0.0, out.px);
    EXPECT_EQ(0.0, out.rv);
}

TEST(Gethip, SiriusFromHipparcos) {
    // HIP 32349 at J1991.25: 101.28715533 deg, -16.71611586 deg,
    // -546.01 mas/yr, -1223.08 mas/yr, 379.21 mas.
    const double ra = 101.28715533, dec = -16.71611586, pmra = -546.01, pmdec = -1223.08,
                 px = 379.21, rv = -7.6;
    Data out;
    gethip_(&ra, &dec, &pmra, &pmdec, &px, &rv, &out.ra, &out.dec, &out.pmra, &out.pmdec, &out.px,
            &out.rv);
    // 8.75 years of motion: -1.223"/yr x 8.75 in declination.
    EXPECT_NEAR(dec - 1.22308 * 8.75 / 3600.0, out.dec, 2e-7);
    // The star approaches at 7.6 km/s: over 8.75 years its distance shrinks
    // by 2.6e-5 of itself, so the parallax grows by that fraction and the
    // proper motion by twice it (perspective acceleration).
    EXPECT_NEAR(0.37921 * (1.0 + 2.57e-5), out.px, 1e-7);
    EXPECT_NEAR(-122.308 * (1.0 + 2.0 * 2.57e-5), out.pmdec, 0.0005);
}

}  // namespace
