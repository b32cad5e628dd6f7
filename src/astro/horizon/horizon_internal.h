// horizon_internal.h - zenith distance, azimuth and refraction as plain C++
// functions, for the Sun-elevation driver. zdaz_, refrac_ and refdat_ are
// thin shims over these.
#ifndef ZENQAUV_ASTRO_HORIZON_HORIZON_INTERNAL_H
#define ZENQAUV_ASTRO_HORIZON_HORIZON_INTERNAL_H

#include <cstdint>

namespace zenqauv {

// zdaz_: zenith distance and azimuth (degrees) of a topocentric place, and
// the place after refraction (the place itself when not refracted).
struct HorizonPlace {
    double zd, az;   // degrees
    double ra, dec;  // hours, degrees
};
HorizonPlace horizonPlace(double ujd, double xp, double yp, double glon, double glat,
                          double ht, double ra, double dec, int32_t refr);

// Both at once, as horizonPlace without and then with refraction would give
// them one after the other (the refracted stage starts from the geometric
// one, so the observer's vectors are turned once).
struct HorizonPlaces {
    HorizonPlace geometric, refracted;
};
HorizonPlaces horizonPlaces(double ujd, double xp, double yp, double glon, double glat,
                            double ht, double ra, double dec);

// refrac_: refraction (degrees) at an observed zenith distance (degrees).
double refraction(double height, double zd_obs);

// refdat_: the atmosphere every later refraction uses when it is usable.
void setAtmosphere(double pressure, double temperature, double value3, double value4);

}  // namespace zenqauv

#endif
