// vectrs.cpp - a star's position and space motion from its catalogue data.
//
// Given: right ascension (hours), declination (degrees), proper motions
// (seconds of time and of arc per Julian century), parallax (arcseconds),
// radial velocity (km/s).
// Returned: barycentric position (AU) and velocity (AU/day).
//
// A parallax that is not positive (or is NaN) stands for a star at
// practically infinite distance: 1e-7" (2.06e12 AU), applied to the motion
// terms too.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/place/place_internal.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void starVectors(const Catalogue &c, double pos[3], double vel[3]) {
    double p = c.parallax;
    if (!(p > 0.0)) p = 1.0e-7;
    const double dist = kArcsecPerRadian / p;
    const double r = (c.ra * 54000.0) / kArcsecPerRadian;
    const double d = (c.dec * 3600.0) / kArcsecPerRadian;
    const double cra = zenqauv::cos(r), sra = zenqauv::sin(r);
    const double cdc = zenqauv::cos(d), sdc = zenqauv::sin(d);

    pos[0] = (dist * cdc) * cra;
    pos[1] = (dist * cdc) * sra;
    pos[2] = dist * sdc;

    const double pmr = ((c.pmRa * 15.0) * cdc) / (p * kDaysPerJulianCentury);
    const double pmd = c.pmDec / (p * kDaysPerJulianCentury);
    const double rvl = (c.radVel * kSecondsPerDay) / kKmPerAu;
    vel[0] = -(pmr * sra) - (pmd * sdc) * cra + (rvl * cdc) * cra;
    vel[1] = pmr * cra - (pmd * sdc) * sra + (rvl * cdc) * sra;
    vel[2] = pmd * cdc + rvl * sdc;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void vectrs_(const double *ra, const double *dec, const double *pm_ra,
                                    const double *pm_dec, const double *parallax,
                                    const double *rad_vel, double pos[3], double vel[3]) {
    const zenqauv::CallLock lock;
    zenqauv::starVectors({*ra, *dec, *pm_ra, *pm_dec, *parallax, *rad_vel}, pos, vel);
}
