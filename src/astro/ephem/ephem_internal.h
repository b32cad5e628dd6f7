// ephem_internal.h - the solar-system ephemeris as plain C++ functions, for
// the place reductions. sun_ and solsys_ are thin shims over these.
#ifndef ZENQAUV_ASTRO_EPHEM_EPHEM_INTERNAL_H
#define ZENQAUV_ASTRO_EPHEM_EPHEM_INTERNAL_H

#include <cstdint>

namespace zenqauv {

// sun_: the Sun's elements and geocentric place at a dynamical Julian date,
// into the same elements of el and rs as the routine writes.
void sunSeries(double date, double el[21], double rs[13]);
// The same at three dates at once, each exactly as sunSeries gives it.
void sunSeriesThree(const double dates[3], double el[3][21], double rs[3][13]);

// solsys_: position (AU) and velocity (AU/day) on J2000.0 of body (2..9: the
// Earth; any other number: the Sun) relative to the barycentre (origin <= 0)
// or the Sun (origin > 0) at a TDB date. Returns 0, or 1 / 2 for a date
// before / after the ephemeris, when pos and vel are left untouched.
int32_t bodyVectors(double tdb, int32_t body, int32_t origin, double pos[3], double vel[3]);

}  // namespace zenqauv

#endif
