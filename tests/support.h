// support.h - small helpers shared by the test files.
#ifndef ZENQAUV_TESTS_SUPPORT_H
#define ZENQAUV_TESTS_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace zqtest

#define EXPECT_DIGITS(text, actual) EXPECT_TRUE(::zqtest::agreesTo(text, actual)) << #actual

#endif
