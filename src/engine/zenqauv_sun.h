// zenqauv_sun.h - the Sun's place with the body at TT and the Earth's
// rotation at UT, as the front-ends take it for the day's events, the sun
// command with delta-T and the Python package. Internal: nothing declared
// here is exported from the shared library.
#ifndef ZENQAUV_ENGINE_ZENQAUV_SUN_H
#define ZENQAUV_ENGINE_ZENQAUV_SUN_H

namespace zenqauv {

// Refracted and geometric horizon coordinates and topocentric places.
struct SunAtTimeScales {
    double elevation, geometricElevation;  // deg, 90 - zenith distance
    double azimuth;                        // deg from north through east
    double distance;                       // AU; 0 when the place routines fail
    double rightAscension, declination;    // h, deg: topocentric, refracted
    double geometricRightAscension, geometricDeclination;  // h, deg: topocentric
};

// The Sun for an observer at glat, glon (degrees), height 0, at the TT
// Julian date jdTT, with the Greenwich apparent sidereal time at the UT1
// Julian date jdUT. Bit for bit what applan_(jdTT, 0, 3), sidtim_(jdUT, 0,
// 1), tpplan_(gast, ...) and zdaz_(gast, ...) without and then with
// refraction give one after the other, and it leaves the library's caches
// as they leave them; the geocentric place is not formed and the observer's
// horizon is turned once. Takes the library's call lock.
SunAtTimeScales sunAtTimeScales(double glat, double glon, double jdTT, double jdUT);

}  // namespace zenqauv

#endif
