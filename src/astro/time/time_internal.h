// time_internal.h - the time-scale and Earth-orientation routines as plain
// C++ functions, for the rest of the library. The exported Fortran-style
// routines of astro/time are thin shims over these; each function does
// exactly what its routine does, keeps the same caches, and states only what
// differs from the routine's description in include/zenqauv/zenqauv.h.
//
// Dates are Julian dates (days), angles in the units of the routines, vectors
// arrays of three doubles (an output array must differ from the input array
// unless the function says otherwise).
#ifndef ZENQAUV_ASTRO_TIME_TIME_INTERNAL_H
#define ZENQAUV_ASTRO_TIME_TIME_INTERNAL_H

#include <cmath>
#include <cstdint>

namespace zenqauv {

// juldat_: Julian date of a proleptic Gregorian calendar date and hour.
double julianDate(int32_t year, int32_t month, int32_t day, double hour);

// times_: TT date and TDB - TT (seconds) for a TDB date.
struct TimeScales {
    double tt;
    double tdbMinusTT;
};
TimeScales timeScales(double tdbjd);

// funarg_: l, l', F, D, Omega (radians) at T Julian centuries of TDB.
struct FundamentalArguments {
    double l, lp, f, d, om;
};
FundamentalArguments fundamentalArguments(double t);

// nod_: nutation in longitude and obliquity (arcseconds) at T centuries.
struct Nutation {
    double dpsi, deps;
};
Nutation nutation1980(double t);

// etilt_: the Earth's tilt at a TDB date.
struct Tilt {
    double meanObliquity;        // degrees
    double trueObliquity;        // degrees
    double equationOfEquinoxes;  // seconds of time
    double dpsi, deps;           // arcseconds, pole offsets included
};
Tilt earthTilt(double tjd);

// celpol_: the pole offsets (arcseconds) added to every later tilt.
void setPoleOffsets(double dpsi, double deps);

// sidtim_: Greenwich sidereal time (hours) at the UT1 date high + low.
double siderealTime(double jdhigh, double jdlow, bool apparent);

// preces_, nutate_, spin_, wobble_, pnsw_: the rotations (for pnsw_ the
// output may be the input array).
void precess(double tjd1, const double pos1[3], double tjd2, double pos2[3]);
// precessEach: n (at most 4) vectors from their epochs tjd1[i] to tjd2,
// exactly as n precess calls in turn (the cache included), the rotations
// those calls would build formed together.
void precessEach(int n, const double tjd1[], const double (*pos1)[3], double tjd2, double (*pos2)[3]);
void nutate(double tjd, const double pos1[3], double pos2[3]);
void spin(double st, const double pos1[3], double pos2[3]);
void wobble(double x, double y, const double pos1[3], double pos2[3]);
void terrestrialToCelestial(double tjd, double gast, double x, double y, const double vect[3],
                            double vecc[3]);

// terra_: the observer's geocentric position (AU) and velocity (AU/day).
void observerVectors(double glon, double glat, double ht, double st, double pos[3],
                     double vel[3]);

// The first argument of the observer routines (tpplan_, lpplan_, tpstar_,
// lpstar_) and of zdaz_: above 100 a UT1 Julian date, otherwise Greenwich
// apparent sidereal time in hours, taken modulo 24.
constexpr double kLargestSiderealArgument = 100.0;
inline bool argumentIsDate(double firstArgument) {
    return firstArgument > kLargestSiderealArgument;
}
inline double siderealHoursOf(double firstArgument) { return std::fmod(firstArgument, 24.0); }

}  // namespace zenqauv

#endif
