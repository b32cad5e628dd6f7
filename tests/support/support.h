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

// Tolerance of a reference value as written: half a unit in its last digit,
// so that the value agrees to every digit shown, with the exponent counted
// ("2.8e-16" allows 0.05e-16, "6.4e3" 50). A whole number written without a
// decimal point or exponent ("0", "12") is a value the library produces
// exactly (a clamp, a zero level) and is expected exactly; write "0.000" for
// a zero that is only zero to three decimals.
inline double halfUlpOf(const char *text) {
    const char *c = text;
    if (*c == '+' || *c == '-') ++c;
    int decimals = 0;
    bool fraction = false;
    for (; (*c >= '0' && *c <= '9') || *c == '.'; ++c) {
        if (*c == '.') {
            fraction = true;
        } else if (fraction) {
            ++decimals;
        }
    }
    const bool hasExponent = *c == 'e' || *c == 'E';
    if (!fraction && !hasExponent) return 0.0;
    const int exponent = hasExponent ? std::atoi(c + 1) : 0;
    return 0.5 * std::pow(10.0, exponent - decimals);
}

// Expects `actual` to round to the reference value `text` at its last digit.
inline ::testing::AssertionResult agreesTo(const char *text, double actual) {
    const double expected = std::strtod(text, nullptr);
    const double tol = halfUlpOf(text);
    if (actual == expected || std::fabs(actual - expected) <= tol * (1.0 + 1e-9)) {
        return ::testing::AssertionSuccess();
    }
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
