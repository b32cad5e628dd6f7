// support.h - small helpers shared by the test files.
#ifndef ZENQAUV_TESTS_SUPPORT_H
#define ZENQAUV_TESTS_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zenqauv/zenqauv.h"

namespace zqtest {

// Tolerance of a reference value written with a given number of decimals:
// half a unit in its last digit, so the value agrees to every digit shown.
inline double halfUlpOf(const char *text) {
    const char *dot = std::strchr(text, '.');
    int decimals = 0;
    if (dot != nullptr) {
        for (const char *c = dot + 1; *c >= '0' && *c <= '9'; ++c) ++decimals;
    }
    return 0.5 * std::pow(10.0, -decimals);
}

// Expects `actual` to round to the reference value `text` at its last digit.
inline ::testing::AssertionResult agreesTo(const char *text, double actual) {
    const double expected = std::strtod(text, nullptr);
    const double tol = halfUlpOf(text);
    if (std::fabs(actual - expected) <= tol * (1.0 + 1e-9)) return ::testing::AssertionSuccess();
    char got[64];
    std::snprintf(got, sizeof got, "%.12g", actual);
    return ::testing::AssertionFailure()
           << "expected " << text << " (+-" << tol << "), got " << got;
}

// A place on the mean equator and equinox of J2000.0 (hours, degrees) turned
// to the true equator and equinox of the TT date, through the library's own
// precession and nutation at the TDB date.
inline void toTrueOfDate(double date, double ra, double dec, double &raOut, double &decOut) {
    const double r = ra * M_PI / 12.0, d = dec * M_PI / 180.0;
    const double v[3] = {std::cos(d) * std::cos(r), std::cos(d) * std::sin(r), std::sin(d)};
    double tt, sec;
    times_(&date, &tt, &sec);
    const double tdb = date + sec / 86400.0, j2000 = 2451545.0;
    double mean[3], tru[3];
    preces_(&j2000, v, &tdb, mean);
    nutate_(&tdb, mean, tru);
    angles_(tru, &raOut, &decOut);
}

}  // namespace zqtest

#define EXPECT_DIGITS(text, actual) EXPECT_TRUE(::zqtest::agreesTo(text, actual)) << #actual

#endif
