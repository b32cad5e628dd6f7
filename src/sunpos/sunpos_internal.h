// sunpos_internal.h - the Sun's elevation at an observer as a plain C++
// function, for the UV engine; sunpos_ is a thin shim over it.
#ifndef ZENQAUV_SUNPOS_SUNPOS_INTERNAL_H
#define ZENQAUV_SUNPOS_SUNPOS_INTERNAL_H

#include <cstdint>

namespace zenqauv {

struct SunPosition {
    double elevation;       // degrees, 90 - zenith distance
    double azimuth;         // degrees from north through east
    double distance;        // AU
    double rightAscension;  // hours, topocentric
    double declination;     // degrees, topocentric
};

// The Sun's topocentric apparent place for an observer at glat, glon
// (degrees), height 0: the pair loaded for the Sun at the TT date jdTT
// (without forming the geocentric place), the Greenwich apparent sidereal
// time at the UT1 date jdUT, and the observer's place from them. sunpos_
// takes one date for both; the Sun with delta-T two.
struct TopocentricSun {
    double gast;                 // hours
    double ra, dec, distance;    // hours, degrees, AU (0, 0, 0 on failure)
};
TopocentricSun topocentricSun(double glat, double glon, double jdTT, double jdUT);

// sunpos_: the Sun for an observer at glat, glon (degrees) at a local civil
// date and hour, zone hours east of UT; refrOpt 1: refracted.
SunPosition sunPosition(double glat, double glon, int32_t year, int32_t month, int32_t day,
                        double hour, double zone, int32_t refr_opt);

}  // namespace zenqauv

#endif
