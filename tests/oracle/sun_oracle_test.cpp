// The Sun series against an independent modern ephemeris: the Earth's
// heliocentric position from ERFA's eraEpv00 (VSOP2000-based, good to a few
// milliarcseconds), turned from the ICRS to the mean equator and equinox of
// J2000.0 with ERFA's frame bias.
#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <cstdio>

#include "zenqauv/zenqauv.h"

namespace {

TEST(SunOracle, EarthHeliocentricPositionOverSixCenturies) {
    double rb[3][3], rp[3][3], rbp[3][3];
    eraBp00(2451545.0, 0.0, rb, rp, rbp);
    double worstAngle = 0.0, worstDistance = 0.0;
    // 1694-08-08 to 2296-12-10 every 5.3 days: all phases of the planetary terms.
    for (double d = 2340000.5; d <= 2560000.5; d += 5.3) {
        const int32_t earth = 3, sun = 1;
        int32_t err;
        double p[3], v[3];
        solsys_(&d, &earth, &sun, p, v, &err);
        ASSERT_EQ(0, err);
        double pvh[2][3], pvb[2][3], q[3];
        eraEpv00(d, 0.0, pvh, pvb);
        eraRxp(rb, pvh[0], q);
        worstAngle = std::fmax(worstAngle, eraSepp(p, q) * 206264.8062470964);
        worstDistance = std::fmax(worstDistance, std::fabs(eraPm(p) - eraPm(q)));
    }
    std::printf("worst: direction %.3f\", distance %.3g AU\n", worstAngle, worstDistance);
    // Newcomb's theory with these truncations is good to about 1" (seen:
    // 0.88"); a slip in one planetary or lunar coefficient of the table (tens
    // to thousands of 0.001") adds a periodic error that crosses 1.5".
    EXPECT_LT(worstAngle, 1.5) << "arcseconds";
    // Radius vector: 1e-9 units of log10 R are 2.3e-9 R; seen 2.1e-6 AU.
    EXPECT_LT(worstDistance, 3e-6) << "AU";
}

}  // namespace
