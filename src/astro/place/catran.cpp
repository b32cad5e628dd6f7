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

#include "common/trig.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace {

double julianDate(double epoch) {
    return epoch < 10000.0 ? ((epoch - 2000.0) * 365.25) + 2451545.0 : epoch;
}

}  // namespace

extern "C" ZENQAUV_API void catran_(const int32_t *option, const double *date1, const double *ra1,
                                    const double *dec1, const double *pmra1, const double *pmdec1,
                                    const double *parx1, const double *rv1, const double *date2,
                                    double *ra2, double *dec2, double *pmra2, double *pmdec2,
                                    double *parx2, double *rv2) {
    constexpr double k = 206264.8062470964;
    const int32_t opt = *option;
    const double jd1 = julianDate(*date1);
    const double jd2 = julianDate(*date2);
    const double radialVelocity = *rv1;
    double p = *parx1;
    if (!(p > 0.0)) p = 1.0e-7;

    double pos[3], vel[3];
    vectrs_(ra1, dec1, pmra1, pmdec1, &p, &radialVelocity, pos, vel);

    if (opt == 1 || opt == 3) {
        for (int j = 0; j < 3; ++j) pos[j] = pos[j] + vel[j] * (jd2 - jd1);
    }
    if (opt == 2 || opt == 3) {
        double pp[3], vv[3];
        preces_(&jd1, pos, &jd2, pp);
        preces_(&jd1, vel, &jd2, vv);
        for (int j = 0; j < 3; ++j) {
            pos[j] = pp[j];
            vel[j] = vv[j];
        }
    }

    const double x = pos[0], y = pos[1], z = pos[2];
    const double vx = vel[0], vy = vel[1], vz = vel[2];
    double r, d, raOut, decOut;
    zenqauv::direction(pos, r, d, raOut, decOut);
    const double dist = std::sqrt((x * x + y * y) + z * z);
    double parallax = k / dist;

    const double cra = zenqauv::cos(r), sra = zenqauv::sin(r);
    const double cdc = zenqauv::cos(d), sdc = zenqauv::sin(d);
    const double pmr = vy * cra - vx * sra;
    const double pmd = -(vx * cra * sdc) - vy * sra * sdc + vz * cdc;
    const double rvl = vx * cra * cdc + vy * sra * cdc + vz * sdc;

    const double pmraOut = ((pmr * parallax) * 36525.0) / (cdc * 15.0);
    const double pmdecOut = (pmd * parallax) * 36525.0;
    double rvOut = (149597870.0 * rvl) / 86400.0;
    if (parallax <= 1.01e-7) {
        parallax = 0.0;
        rvOut = radialVelocity;
    }

    *ra2 = raOut;
    *dec2 = decOut;
    *pmra2 = pmraOut;
    *pmdec2 = pmdecOut;
    *parx2 = parallax;
    *rv2 = rvOut;
}
