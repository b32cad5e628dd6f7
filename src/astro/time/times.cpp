// times.cpp - TT from TDB.
//
// Given: a TDB Julian date.
// Returned: the TT Julian date and TDB - TT in seconds.
//
// TDB - TT is the periodic relativistic term, mostly from the eccentricity
// of the Earth's orbit (amplitude 1.658 ms) with a small Jupiter term; the
// eccentric anomaly is taken to second order in e. Callers also use it the
// other way round, feeding a TT date and adding the difference.
//
// Numerics: each mean angle is formed in degrees (rate x days + epoch value),
// turned into arcseconds and reduced modulo one revolution keeping the sign
// of the dividend (no shift to positive angles), then turned into radians.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "common/remainder.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::kArcsecPerRadian;
using zenqauv::kJ2000;
constexpr double kRevolution = zenqauv::kArcsecPerRevolution;
constexpr double kEccentricity = 0.01671022;

double angle(double degrees) {
    return zenqauv::remainderByWhole(degrees * 3600.0, kRevolution) / kArcsecPerRadian;
}

}  // namespace

namespace zenqauv {

TimeScales timeScales(double tdbjd) {
    const double t = tdbjd - kJ2000;
    const double m = angle(t * 0.985599987 + 357.51716);   // Earth's mean anomaly
    const double ls = angle(t * 0.9856091 + 280.46435);    // Sun's mean longitude
    const double lj = angle(t * 0.083086762 + 34.40438);   // Jupiter's mean longitude
    // The sines that do not wait on the eccentric anomaly in one run (the
    // last slot repeats m to fill it).
    const double x[4] = {m, m + m, ls - lj, m};
    double sn[4], cs[4];
    zenqauv::sincosRun(x, sn, cs, 4);
    const double e = (kEccentricity * sn[0] + m) + (kEccentricity * kEccentricity * 0.5) * sn[1];
    const double diff = 0.001658 * zenqauv::sin(e) + 0.00002073 * sn[2];
    const double tdb = tdbjd;
    return {tdb - diff / zenqauv::kSecondsPerDay, diff};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void times_(const double *tdbjd, double *ttjd, double *secdiff) {
    const zenqauv::CallLock lock;
    const zenqauv::TimeScales s = zenqauv::timeScales(*tdbjd);
    *secdiff = s.tdbMinusTT;
    *ttjd = s.tt;
}
