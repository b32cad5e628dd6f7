// zenqauv_astro.h - the astrometric library as the front-ends see it beyond
// the exported routines: the Sun's place with the body at TT and the Earth's
// rotation at UT (the day's events, the sun command with delta-T, the Python
// package), and the lane width of the sine and cosine runs every routine
// takes. Internal: nothing declared here is exported from the shared library.
#ifndef ZENQAUV_ENGINE_ZENQAUV_ASTRO_H
#define ZENQAUV_ENGINE_ZENQAUV_ASTRO_H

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

// The same with the refraction of the given air (pressure in millibars,
// temperature in deg C, as refdat_ takes them) in place of the stored
// atmosphere, which is set for the call and put back as it was under the
// same lock: no other caller ever sees this air.
SunAtTimeScales sunAtTimeScalesInAir(double glat, double glon, double jdTT, double jdUT, double pressure,
                                     double temperature);

// The lane width of the sine and cosine runs in use: "sse2" (x86-64) or
// "neon" (AArch64), the base width every such machine has; "avx2";
// "avx512". The widest the machine offers unless one was forced. Every width
// gives the same bits; only the speed differs.
const char *laneWidth();

// The widths this machine and build offer, narrowest first, separated by
// spaces ("sse2 avx2 avx512").
const char *laneWidthsOffered();

// Makes every later run take the named width (one of laneWidthsOffered, or
// "auto" for the widest); false, and nothing changed, for any other name.
// For tests and comparisons: the command and the Python package pass the
// value of kLaneWidthVariable here when it is set.
bool forceLaneWidth(const char *name);

// The variable the command and the Python package read for forceLaneWidth.
// The library itself never reads it.
constexpr const char *kLaneWidthVariable = "ZENQAUV_LANES";

}  // namespace zenqauv

#endif
