// The delta-T model: its polynomials against delta-T as observed.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/civil_time.h"
#include "analysis/delta_t.h"

namespace za = zenqauv::analysis;

// The polynomials against delta-T as observed (Espenak and Meeus's table of
// historical values, from Morrison and Stephenson and the IERS): the fit is
// within a few tenths of a second where the values are given to 0.1 s.
TEST(DeltaT, ModelAgainstObservedValues) {
    struct Row {
        int year;
        double observed, tolerance;
    } rows[] = {
        {1700, 9.0, 1.0},   {1750, 13.0, 1.0},  {1800, 14.0, 1.0},  {1850, 7.0, 1.0},
        {1900, -3.0, 1.0},  {1950, 29.1, 0.3},  {1955, 31.1, 0.3},  {1960, 33.2, 0.3},
        {1965, 35.7, 0.3},  {1970, 40.2, 0.3},  {1975, 45.5, 0.3},  {1980, 50.5, 0.3},
        {1985, 54.3, 0.3},  {1990, 56.9, 0.3},  {1995, 60.8, 0.3},  {2000, 63.8, 0.3},
        {2005, 64.7, 0.3},
    };
    for (const Row &r : rows) {
        const double jd = za::julianDate(r.year, 1, 1, 0.0);
        const double got = za::deltaTSeconds(jd);
        EXPECT_NEAR(r.observed, got, r.tolerance) << r.year << ": got " << got;
    }
    // The pieces join: no step of more than 0.2 s at any boundary.
    for (int year : {1700, 1800, 1860, 1900, 1920, 1941, 1961, 1986, 2005, 2050, 2150}) {
        const double jd = za::julianDate(year, 1, 1, 0.0);
        const double step = za::deltaTSeconds(jd + 0.01) - za::deltaTSeconds(jd - 0.01);
        EXPECT_LT(std::fabs(step), 0.2) << year;
    }
}
