// catran.cpp - catalogue data carried from one epoch to another.
//
// Given: the option (1: space motion; 2: precession; 3: space motion, then
// precession; other: neither), the epoch and the six catalogue values of the
// input, and the epoch wanted. An epoch below 10000 is a Julian year, from
// 10000 on a Julian date.
// Returned: the six catalogue values at the epoch wanted (right ascension in
// [0, 24) hours). A star without a usable parallax (not above 0) is carried
// at the least parallax 1e-7" and comes back with parallax 0 and its own
// radial velocity.
//
// The star's position and velocity vectors are moved linearly and/or
// precessed (the velocity with the position, so the proper motions come back
// on the new equator and equinox) and turned back into catalogue data. All
// inputs are read first, so the outputs may share storage with them.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/place/place_internal.h"
#include "astro/time/time_internal.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace {

double epochDate(double epoch) {
    return epoch < 10000.0 ? ((epoch - 2000.0) * 365.25) + zenqauv::kJ2000 : epoch;
}

}  // namespace

namespace zenqauv {

Catalogue transformCatalogue(int32_t option, double date1, const Catalogue &in, double date2) {
    constexpr double k = kArcsecPerRadian;
    const int32_t opt = option;
    const double jd1 = epochDate(date1);
    const double jd2 = epochDate(date2);
    const double radialVelocity = in.radVel;
    double p = in.parallax;
    if (!(p > 0.0)) p = 1.0e-7;

    double pos[3], vel[3];
    starVectors({in.ra, in.dec, in.pmRa, in.pmDec, p, radialVelocity}, pos, vel);

    if (opt == 1 || opt == 3) {
        for (int j = 0; j < 3; ++j) pos[j] = pos[j] + vel[j] * (jd2 - jd1);
    }
    if (opt == 2 || opt == 3) {
        double pp[3], vv[3];
        precess(jd1, pos, jd2, pp);
        precess(jd1, vel, jd2, vv);
        for (int j = 0; j < 3; ++j) {
            pos[j] = pp[j];
            vel[j] = vv[j];
        }
    }

    const double x = pos[0], y = pos[1], z = pos[2];
    const double vx = vel[0], vy = vel[1], vz = vel[2];
    double r, d, raOut, decOut;
    direction(pos, r, d, raOut, decOut);
    const double dist = std::sqrt((x * x + y * y) + z * z);
    double parallax = k / dist;

    const double cra = zenqauv::cos(r), sra = zenqauv::sin(r);
    const double cdc = zenqauv::cos(d), sdc = zenqauv::sin(d);
    const double pmr = vy * cra - vx * sra;
    const double pmd = -(vx * cra * sdc) - vy * sra * sdc + vz * cdc;
    const double rvl = vx * cra * cdc + vy * sra * cdc + vz * sdc;

    const double pmraOut = ((pmr * parallax) * kDaysPerJulianCentury) / (cdc * 15.0);
    const double pmdecOut = (pmd * parallax) * kDaysPerJulianCentury;
    double rvOut = (kKmPerAu * rvl) / kSecondsPerDay;
    if (parallax <= 1.01e-7) {
        parallax = 0.0;
        rvOut = radialVelocity;
    }

    return {raOut, decOut, pmraOut, pmdecOut, parallax, rvOut};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void catran_(const int32_t *option, const double *date1, const double *ra1,
                                    const double *dec1, const double *pm_ra1, const double *pm_dec1,
                                    const double *parallax1, const double *rad_vel1,
                                    const double *date2, double *ra2, double *dec2, double *pm_ra2,
                                    double *pm_dec2, double *parallax2, double *rad_vel2) {
    const zenqauv::CallLock lock;
    // Every input is read before any output is written: they may share storage.
    const zenqauv::Catalogue out = zenqauv::transformCatalogue(
        *option, *date1, {*ra1, *dec1, *pm_ra1, *pm_dec1, *parallax1, *rad_vel1}, *date2);
    *ra2 = out.ra;
    *dec2 = out.dec;
    *pm_ra2 = out.pmRa;
    *pm_dec2 = out.pmDec;
    *parallax2 = out.parallax;
    *rad_vel2 = out.radVel;
}
