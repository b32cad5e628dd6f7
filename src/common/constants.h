// constants.h - the astronomical constants and unit conversions every part of
// the library uses, each with its unit and where the figure comes from.
//
// Numerics: each is written as the exact decimal the computations have
// always used, so that naming it changes no result by a single bit.
#ifndef ZENQAUV_COMMON_CONSTANTS_H
#define ZENQAUV_COMMON_CONSTANTS_H

namespace zenqauv {

// Julian date of the epoch J2000.0 (2000 January 1, 12h TT), the origin of
// the IAU 1976/1980 series and the catalogue epoch (IAU 1976 resolutions).
constexpr double kJ2000 = 2451545.0;

// Days per Julian century, the time unit of the series.
constexpr double kDaysPerJulianCentury = 36525.0;

// Seconds per day (SI seconds per day of TT or TDB).
constexpr double kSecondsPerDay = 86400.0;

// Arcseconds per revolution (360 x 3600).
constexpr double kArcsecPerRevolution = 1296000.0;

// Arcseconds per radian. 648000 / pi is 206264.80624709636; the figure used
// is one unit in the last place above it, and every conversion between
// arcseconds and radians uses this same figure so that they all agree.
constexpr double kArcsecPerRadian = 206264.8062470964;

// pi to double precision, for the conversions between degrees and radians.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;  // exact: doubling changes only the exponent

// Kilometres per astronomical unit (IAU 1976 system of constants:
// 1.49597870e11 m).
constexpr double kKmPerAu = 149597870.0;

// The speed of light in AU per day: 299792.458 km/s x 86400 s / 149597870 km
// = 173.1446334844..., taken to eight decimals (IAU 1976 constants).
constexpr double kLightAuPerDay = 173.14463348;

}  // namespace zenqauv

#endif
