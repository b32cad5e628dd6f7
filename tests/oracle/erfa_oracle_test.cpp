// The IAU 1980 nutation, IAU 1976 obliquity and precession, IAU 1982 mean
// sidereal time and the Gregorian calendar against ERFA, an independent
// implementation of the same models, at dates spread over 1700-2300.
//
// ERFA works in radians and in two-part dates; the models are the same, so
// the differences are rounding and the way each evaluates its polynomials.
#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "zenqauv/zenqauv.h"

namespace {

constexpr double kArcsecPerRadian = 206264.8062470964;

// 1700-01-01 to 2300-01-01 in steps of 1234.567 days (about 180 dates).
template <typename F>
void overDates(F f) {
    for (double d = 2341972.5; d <= 2561117.5; d += 1234.567) f(d);
}

TEST(ErfaOracle, NutationAndObliquity) {
    double worstPsi = 0.0, worstEps = 0.0, worstObl = 0.0, worstEe = 0.0;
    overDates([&](double d) {
        double oblm, oblt, eqeq, dpsi, deps;
        etilt_(&d, &oblm, &oblt, &eqeq, &dpsi, &deps);
        double epsi, eeps;
        eraNut80(d, 0.0, &epsi, &eeps);
        worstPsi = std::fmax(worstPsi, std::fabs(dpsi - epsi * kArcsecPerRadian));
        worstEps = std::fmax(worstEps, std::fabs(deps - eeps * kArcsecPerRadian));
        worstObl = std::fmax(worstObl, std::fabs(oblm * 3600.0 - eraObl80(d, 0.0) * kArcsecPerRadian));
        // Equation of the equinoxes in seconds of time.
        worstEe = std::fmax(worstEe, std::fabs(eqeq - eraEqeq94(d, 0.0) * kArcsecPerRadian / 15.0));
    });
    // Same 106 terms and arguments: agreement far below the series' own
    // rounding (the coefficients are given to 0.0001").
    std::printf("worst: dpsi %.3g\" deps %.3g\" obl %.3g\" ee %.3g s\n", worstPsi, worstEps, worstObl, worstEe);
    EXPECT_LT(worstPsi, 1e-6) << "nutation in longitude, arcsec";
    EXPECT_LT(worstEps, 1e-6) << "nutation in obliquity, arcsec";
    EXPECT_LT(worstObl, 1e-9) << "mean obliquity, arcsec";
    // ERFA's equation of the equinoxes takes the node from its own polynomial;
    // the nutation dominates its error (1e-8" is 7e-10 s of time).
    EXPECT_LT(worstEe, 1e-9) << "equation of the equinoxes, s";
}

TEST(ErfaOracle, MeanSiderealTime) {
    double worst = 0.0;
    const int32_t mean = 0;
    overDates([&](double d) {
        for (double frac : {0.0, 0.123456, 0.5, 0.987}) {
            double g;
            sidtim_(&d, &frac, &mean, &g);
            double diff = g - eraGmst82(d, frac) * 12.0 / M_PI;
            diff -= 24.0 * std::round(diff / 24.0);
            worst = std::fmax(worst, std::fabs(diff));
        }
    });
    // 1e-9 h is 3.6 microseconds of time: both sums run through terms of
    // 1e9 seconds (3155760000 s per century), whose ulp is 1.2e-7 s, and ERFA
    // splits the day otherwise (seen: 5e-10 h).
    std::printf("worst: %.3g h\n", worst);
    EXPECT_LT(worst, 1e-9) << "hours";
}

TEST(ErfaOracle, PrecessionMatrix) {
    double worst = 0.0;
    overDates([&](double d) {
        double rp[3][3];
        eraPmat76(d, 0.0, rp);  // mean of J2000.0 to mean of date
        const double j2000 = 2451545.0;
        for (int col = 0; col < 3; ++col) {
            double in[3] = {0.0, 0.0, 0.0}, out[3];
            in[col] = 1.0;
            preces_(&j2000, in, &d, out);
            for (int row = 0; row < 3; ++row) {
                worst = std::fmax(worst, std::fabs(out[row] - rp[row][col]));
            }
        }
    });
    // The same Lieske angles; 1e-14 is a few ulps of a unit vector.
    std::printf("worst: %.3g\n", worst);
    EXPECT_LT(worst, 1e-14);
}

TEST(ErfaOracle, Calendar) {
    for (int32_t y = 1700; y <= 2300; y += 7) {
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t d : {1, 15, 28}) {
                double djm0, djm;
                ASSERT_EQ(0, eraCal2jd(y, m, d, &djm0, &djm));
                double ours;
                const double h = 0.0;
                juldat_(&y, &m, &d, &h, &ours);
                EXPECT_EQ(djm0 + djm, ours) << y << "-" << m << "-" << d;
                int32_t yy, mm, dd;
                double hh;
                const double noon = ours + 0.5;
                caldat_(&noon, &yy, &mm, &dd, &hh);
                int ey, em, ed;
                double ef;
                eraJd2cal(noon, 0.0, &ey, &em, &ed, &ef);
                EXPECT_EQ(ey, yy);
                EXPECT_EQ(em, mm);
                EXPECT_EQ(ed, dd);
                EXPECT_EQ(ef * 24.0, hh);
            }
        }
    }
}

// caldat_ over ERFA's whole range (from JD -68569.5, the year -4900): the
// day caldat_ returns begins hour / 24 days before the Julian date (hour is
// negative below JD -0.5), so ERFA at that midnight must give the same date
// with no fraction of a day.
TEST(ErfaOracle, CalendarDateFromTheYearMinus4900) {
    std::vector<double> dates;
    for (double t = -68569.5; t < -66000.0; t += 0.75) dates.push_back(t);
    uint64_t lcg = 2024;
    for (int k = 0; k < 20000; ++k) {
        lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
        // Whole quarter days up to about JD 1e9, where ERFA stops.
        dates.push_back(-68569.5 + 0.25 * static_cast<double>((lcg >> 32) % 4000000000u));
    }
    int failures = 0;
    for (const double t : dates) {
        int32_t y, m, d;
        double h;
        caldat_(&t, &y, &m, &d, &h);
        int ey, em, ed;
        double ef;
        const int status = eraJd2cal(t, -h / 24.0, &ey, &em, &ed, &ef);
        const bool ok = status == 0 && ey == y && em == m && ed == d && std::fabs(ef) < 1e-12;
        if (!ok && ++failures <= 10) {
            ADD_FAILURE() << "JD " << t << ": " << y << "-" << m << "-" << d << " hour " << h
                          << ", ERFA " << ey << "-" << em << "-" << ed << " + " << ef;
        }
    }
    EXPECT_EQ(0, failures);
}

}  // namespace
