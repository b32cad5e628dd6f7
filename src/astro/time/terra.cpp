// terra.cpp - geocentric position and velocity of an observer.
//
// Given: geodetic longitude (east positive) and latitude (degrees), height
// above the ellipsoid (metres), Greenwich sidereal time (hours).
// Returned: the observer's geocentric position (AU) and velocity (AU/day) on
// the equator and equinox the sidereal time refers to.
//
// The Earth is an ellipsoid of equatorial radius 6378.14 km and flattening
// 0.00335281 (IAU 1976); the velocity is that of the diurnal rotation alone,
// 7.292115e-5 rad/s.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void observerVectors(double glon, double glat, double ht, double st, double pos[3], double vel[3]) {
    constexpr double kEquatorialRadius = 6378.14;  // km
    constexpr double kFlattening = 0.00335281;
    constexpr double kRotationRate = 7.292115e-5;  // rad/s

    const double g = (1.0 - kFlattening) * (1.0 - kFlattening);
    const double phi = glat * 3600.0 / kArcsecPerRadian;
    // Local sidereal angle: 54000 arcseconds per hour of time.
    const double lambda = (st * 54000.0 + glon * 3600.0) / kArcsecPerRadian;
    // Latitude and sidereal angle in one run (each repeated to fill it).
    const double x[4] = {phi, lambda, phi, lambda};
    double sn[4], cs[4];
    zenqauv::sincosRun(x, sn, cs, 4);
    const double sphi = sn[0];
    const double cphi = cs[0];
    const double cfac = 1.0 / std::sqrt(cphi * cphi + sphi * sphi * g);
    const double sfac = g * cfac;
    const double heightKm = ht / 1000.0;
    const double dc = kEquatorialRadius * cfac + heightKm;
    const double ds = kEquatorialRadius * sfac + heightKm;

    const double cl = cs[1];
    const double sl = sn[1];

    const double p[3] = {dc * cphi * cl, dc * cphi * sl, ds * sphi};
    const double v[3] = {-(kRotationRate * dc * cphi * sl), kRotationRate * dc * cphi * cl, 0.0};
    for (int i = 0; i < 3; ++i) {
        pos[i] = p[i] / kKmPerAu;
        vel[i] = v[i] / kKmPerAu * kSecondsPerDay;
    }
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void terra_(const double *glon, const double *glat, const double *ht,
                                   const double *st, double pos[3], double vel[3]) {
    const zenqauv::CallLock lock;
    zenqauv::observerVectors(*glon, *glat, *ht, *st, pos, vel);
}
