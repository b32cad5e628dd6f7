// sidtim.cpp - Greenwich sidereal time.
//
// Given: a UT1 Julian date in two parts (high and low, summed by the routine)
// and the kind (1: apparent; anything else: mean).
// Returned: Greenwich sidereal time, hours, 0 <= gst < 24.
//
// Mean sidereal time: the IAU 1982 expression of GMST in UT1, in seconds of
// time. The rate terms are applied to each part of the date separately so
// that a caller who keeps the time of day in the low part keeps its
// precision. Apparent time adds the equation of the equinoxes, taken from
// etilt_ at the UT1 date (the difference from TDB is far below its accuracy).
//
// Numerics: the sum runs from the smallest term to the biggest, the whole
// revolutions per century (3155760000 s = 36525 days) last.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/time/time_internal.h"
#include "common/remainder.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

double siderealTime(double jdhigh, double jdlow, bool apparent) {
    const double high = jdhigh;
    const double low = jdlow;
    const double d = high + low;
    const double th = (high - kJ2000) / kDaysPerJulianCentury;
    const double tl = low / kDaysPerJulianCentury;
    const double t = th + tl;
    const double t2 = t * t;
    const double t3 = t2 * t;

    double ee = 0.0;
    if (apparent) ee = earthTilt(d).equationOfEquinoxes;

    double s = ee - t3 * 6.2e-6;
    s = s + t2 * 0.093104;
    s = s + 67310.54841;
    s = s + tl * 8640184.812866;
    s = s + tl * 3155760000.0;
    s = s + th * 8640184.812866;
    s = s + th * 3155760000.0;

    // A remainder a hair below zero becomes exactly 24 after the shift; the
    // second test of the wrap takes it to 0.
    return wrapTurn(remainderByWhole(s / 3600.0, 24.0), 24.0);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void sidtim_(const double *jdhigh, const double *jdlow, const int32_t *k,
                                    double *gst) {
    const zenqauv::CallLock lock;
    *gst = zenqauv::siderealTime(*jdhigh, *jdlow, *k == 1);
}
