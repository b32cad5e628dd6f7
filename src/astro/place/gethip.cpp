// gethip.cpp - Hipparcos catalogue data brought to the library's units and
// to epoch J2000.0.
//
// Given: right ascension and declination at J1991.25 (degrees), proper
// motions (mas/year, the one in right ascension times cos dec), parallax
// (mas), radial velocity (km/s).
// Returned: the catalogue data at J2000.0 in hours, degrees, s/century,
// "/century, arcseconds and km/s. The Hipparcos frame is the one the library
// uses for J2000.0, so only the space motion is applied.
#include <cmath>

#include "common/trig.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void gethip_(const double *rai, const double *deci, const double *pmrai,
                                    const double *pmdeci, const double *parxi, const double *rvi,
                                    double *ra2, double *dec2, double *pmra2, double *pmdec2,
                                    double *parx2, double *rv2) {
    const double ra = *rai / 15.0;
    const double dec = *deci;
    const double pmra = *pmrai / (zenqauv::cos(*deci * 0.0174532925199433) * 150.0);
    const double pmdec = *pmdeci / 10.0;
    const double parallax = *parxi / 1000.0;
    const double rv = *rvi;
    const int32_t spaceMotion = 1;
    const double hipparcosEpoch = 2448349.0625;  // J1991.25
    const double j2000 = 2451545.0;
    catran_(&spaceMotion, &hipparcosEpoch, &ra, &dec, &pmra, &pmdec, &parallax, &rv, &j2000, ra2,
            dec2, pmra2, pmdec2, parx2, rv2);
}
