// sun_place.h - the Sun's place at an observer, refracted and geometric, by
// the library's road or with TT = UT + delta-T.
#ifndef ZENQAUV_ANALYSIS_SUN_PLACE_H
#define ZENQAUV_ANALYSIS_SUN_PLACE_H

#include <cstdint>

namespace zenqauv::analysis {

struct SunPlace {
    double elevation, geometricElevation;  // deg
    double azimuth;                        // deg from north through east
    double distance;                       // AU
    double rightAscension, declination;    // h, deg: topocentric, refracted
    double geometricRightAscension, geometricDeclination;  // h, deg
};

// The library's own road, exactly as a measurement takes it: sunpos_ with the
// local civil date, hour and offset from UT (one date serves as TT and UT).
SunPlace sunPlaceCivil(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                       double hour, double zone);

// The same road for the geometric place only (elevation, right ascension
// and declination; the other fields are zero): one call of sunpos_ where
// sunPlaceCivil makes two, for searches that sample a whole day.
SunPlace sunPlaceCivilGeometric(double latitude, double longitude, int32_t year, int32_t month,
                                int32_t day, double hour, double zone);

// The body's place at TT = UT + deltaT seconds and the sidereal time at UT,
// through the exported routines applan_, sidtim_, tpplan_ and zdaz_.
SunPlace sunPlaceTT(double latitude, double longitude, double jdUT, double deltaT);

// The air a place is refracted through: pressure (millibars) and
// temperature (deg C), as refdat_ takes them.
struct Air {
    double pressure, temperature;
};

// The two places above with the refraction of the given air in place of the
// library's stored atmosphere, which no other caller sees change.
SunPlace sunPlaceCivil(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                       double hour, double zone, const Air &air);
SunPlace sunPlaceTT(double latitude, double longitude, double jdUT, double deltaT, const Air &air);

// The equation of time, apparent minus mean solar time, in minutes, at a UT
// Julian date with the Sun at TT = UT + deltaT seconds: Greenwich apparent
// sidereal time less the Sun's geocentric apparent right ascension (the
// Greenwich hour angle of the true Sun) plus 12 h, less UT (mean solar time
// at Greenwich), wrapped to -12..12 h.
double equationOfTime(double jdUT, double deltaT);

// Greenwich apparent sidereal time (h) at a UT Julian date.
double apparentSiderealTime(double jdUT);

}  // namespace zenqauv::analysis

#endif
