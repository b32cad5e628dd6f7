// The apparent place of a real bright star against the same chain built from
// ERFA's own pieces: eraStarpv for the space motion, eraEpv00 for the Earth,
// eraLdsun (deflection), eraAb (aberration), eraPmat76 and eraNutm80 (the
// IAU 1976 precession and IAU 1980 nutation to the true equator of date).
#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdio>

#include "zenqauv/zenqauv.h"

namespace {

TEST(StarOracle, SiriusApparentPlace) {
    // Sirius, J2000.0: hours, degrees, s/century, "/century, ". The radial
    // velocity is left at zero: eraStarpv corrects the catalogue motion for
    // the light time along the line of sight (a factor 1 - v/c, 2e-5 here,
    // which moves Sirius by 5 mas over two centuries), which the classical
    // space motion of the library does not do.
    const double ra0 = 6.7524769, dec0 = -16.7161167, pmra = -3.8005, pmdec = -122.307,
                 px = 0.37921, rv = 0.0;
    double worst = 0.0;
    for (double date = 2415020.5; date <= 2524593.5; date += 3652.5 / 3.0) {  // 1900 to 2200
        const int32_t earth = 3;
        double ra, dec;
        apstar_(&date, &earth, &ra0, &dec0, &pmra, &pmdec, &px, &rv, &ra, &dec);

        double tt, sec;
        times_(&date, &tt, &sec);
        const double tdb = date + sec / 86400.0;
        double pv[2][3];
        ASSERT_EQ(0, eraStarpv(ra0 * 15.0 * ERFA_DD2R, dec0 * ERFA_DD2R,
                               pmra * 15.0 / 100.0 * ERFA_DAS2R,  // dRA/dt, rad/yr
                               pmdec / 100.0 * ERFA_DAS2R, px, rv, pv));
        double star[3];
        for (int i = 0; i < 3; ++i) star[i] = pv[0][i] + pv[1][i] * (tdb - 2451545.0);
        double pvh[2][3], pvb[2][3];
        eraEpv00(tdb, 0.0, pvh, pvb);
        double geo[3];
        for (int i = 0; i < 3; ++i) geo[i] = star[i] - pvb[0][i];
        double u[3], ehat[3], em;
        eraPn(geo, &em, u);
        eraPn(pvh[0], &em, ehat);
        double deflected[3], aberrated[3], v[3];
        eraLdsun(u, ehat, em, deflected);
        for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / ERFA_DC;
        const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
        eraAb(deflected, v, em, bm1, aberrated);
        double rp[3][3], rn[3][3], mean[3], tru[3];
        eraPmat76(tdb, 0.0, rp);
        eraRxp(rp, aberrated, mean);
        eraNutm80(tdb, 0.0, rn);
        eraRxp(rn, mean, tru);
        double theta, phi;
        eraC2s(tru, &theta, &phi);
        double ours[3] = {std::cos(dec * ERFA_DD2R) * std::cos(ra * 15.0 * ERFA_DD2R),
                                std::cos(dec * ERFA_DD2R) * std::sin(ra * 15.0 * ERFA_DD2R),
                                std::sin(dec * ERFA_DD2R)};
        worst = std::fmax(worst, eraSepp(ours, tru) * ERFA_DR2AS);
    }
    std::printf("worst separation %.4f\"\n", worst);
    // The models are the same; what differs is the Earth: ERFA's modern
    // ephemeris (and ICRS axes, 0.02" from the J2000.0 ones) against the Sun
    // series and the four-planet barycentre on circular orbits. Their
    // velocities differ by a few 1e-7 AU/day (Jupiter's eccentricity alone
    // moves the Sun by 3e-7 AU/day), a milliarcsecond of aberration at most
    // (seen: 0.7 mas); anything wrong in the chain itself would be arcseconds.
    EXPECT_LT(worst, 0.002);
}

}  // namespace
