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

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/place/place_internal.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void gethip_(const double *ra_deg, const double *dec_deg,
                                    const double *pm_ra_mas, const double *pm_dec_mas,
                                    const double *parallax_mas, const double *rad_vel, double *ra2,
                                    double *dec2, double *pm_ra2, double *pm_dec2,
                                    double *parallax2, double *rad_vel2) {
    const zenqauv::CallLock lock;
    const double ra = *ra_deg / 15.0;
    const double dec = *dec_deg;
    const double pmra = *pm_ra_mas / (zenqauv::cos(*dec_deg * 0.0174532925199433) * 150.0);
    const double pmdec = *pm_dec_mas / 10.0;
    const double parallax = *parallax_mas / 1000.0;
    const double rv = *rad_vel;
    const int32_t spaceMotion = 1;
    const double hipparcosEpoch = 2448349.0625;  // J1991.25
    const double j2000 = zenqauv::kJ2000;
    const zenqauv::Catalogue out = zenqauv::transformCatalogue(
        spaceMotion, hipparcosEpoch, {ra, dec, pmra, pmdec, parallax, rv}, j2000);
    *ra2 = out.ra;
    *dec2 = out.dec;
    *pm_ra2 = out.pmRa;
    *pm_dec2 = out.pmDec;
    *parallax2 = out.parallax;
    *rad_vel2 = out.radVel;
}
