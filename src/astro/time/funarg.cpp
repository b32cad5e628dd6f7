// funarg.cpp - fundamental arguments of the IAU 1980 theory of nutation.
//
// Given: T, Julian centuries of TDB from J2000.0.
// Returned: l (Moon's mean anomaly), l' (Sun's mean anomaly), F (Moon's mean
// argument of latitude), D (Moon's mean elongation from the Sun) and Omega
// (longitude of the Moon's mean ascending node), radians in [0, 2 pi).
//
// Each argument is a cubic in T, in arcseconds, plus the fraction of its
// whole revolutions per century; keeping the whole revolutions apart keeps the
// polynomial small and its rounding error with it. The last result is cached:
// a T within 1e-12 centuries of the previous one returns it unchanged.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/time/time_internal.h"
#include "common/remainder.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

constexpr double kRevolution = zenqauv::kArcsecPerRevolution;
using zenqauv::kArcsecPerRadian;

double toRadians(double arcsec) {
    double x = zenqauv::remainderByWhole(arcsec, kRevolution);
    if (x < 0.0) x += kRevolution;
    return x / kArcsecPerRadian;
}

}  // namespace

namespace zenqauv {

FundamentalArguments fundamentalArguments(double t) {
    const double tc = t;
    zenqauv::ArgumentsCache &cache = zenqauv::gState.caches.funarg;
    double *cachedArgs = cache.args;
    if (!(cache.stored && std::fabs(tc - cache.t) < 1e-12)) {
        const double l = ((0.064 * tc + 31.31) * tc + 715922.633) * tc + 485866.733 +
                         zenqauv::remainderByWhole(1325.0 * tc, 1.0) * kRevolution;
        const double lp = ((-(tc * 0.012) - 0.577) * tc + 1292581.224) * tc + 1287099.804 +
                          zenqauv::remainderByWhole(99.0 * tc, 1.0) * kRevolution;
        const double ff = ((0.011 * tc - 13.257) * tc + 295263.137) * tc + 335778.877 +
                          zenqauv::remainderByWhole(1342.0 * tc, 1.0) * kRevolution;
        const double dd = ((0.019 * tc - 6.891) * tc + 1105601.328) * tc + 1072261.307 +
                          zenqauv::remainderByWhole(1236.0 * tc, 1.0) * kRevolution;
        const double om = ((0.008 * tc + 7.455) * tc - 482890.539) * tc + 450160.28 -
                          zenqauv::remainderByWhole(5.0 * tc, 1.0) * kRevolution;
        cachedArgs[0] = toRadians(l);
        cachedArgs[1] = toRadians(lp);
        cachedArgs[2] = toRadians(ff);
        cachedArgs[3] = toRadians(dd);
        cachedArgs[4] = toRadians(om);
        cache.t = tc;
        cache.stored = true;
    }
    return {cachedArgs[0], cachedArgs[1], cachedArgs[2], cachedArgs[3], cachedArgs[4]};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void funarg_(const double *t, double *el, double *elp, double *f,
                                    double *d, double *omega) {
    const zenqauv::CallLock lock;
    const zenqauv::FundamentalArguments a = zenqauv::fundamentalArguments(*t);
    *el = a.l;
    *elp = a.lp;
    *f = a.f;
    *d = a.d;
    *omega = a.om;
}
