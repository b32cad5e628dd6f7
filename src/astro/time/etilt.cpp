// etilt.cpp - the Earth's tilt at a date, and the celestial-pole offsets.
//
// etilt_ given: a TDB Julian date. Returned: mean and true obliquity of the
// ecliptic (degrees), the equation of the equinoxes (seconds of time), the
// nutation in longitude and obliquity including the pole offsets (arcsec).
// celpol_ given: pole offsets in longitude and obliquity (arcseconds), added
// to the modelled nutation of every later etilt_ result.
//
// Mean obliquity: IAU 1976. Nutation: IAU 1980, cached by date (1e-8 day,
// under a millisecond) because sidereal time, the nutation matrix and the
// place reductions all ask for the same date in turn. The offsets are added
// on every call, so a new offset takes effect at once even for a cached date.
// The equation of the equinoxes carries the two complementary terms in the
// Moon's node (0.00264" sin Omega + 0.000063" sin 2 Omega).
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "common/fp.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::kArcsecPerRadian;
using zenqauv::kJ2000;
constexpr double kDaysPerCentury = zenqauv::kDaysPerJulianCentury;

}  // namespace

namespace zenqauv {

Tilt earthTilt(double tjd) {
    const double date = tjd;
    const double t = (date - kJ2000) / kDaysPerCentury;
    const double t2 = t * t;
    const double t3 = t2 * t;
    NutationCache &cache = gState.caches.nutation;
    const PoleOffsets &pole = gState.poleOffsets;
    // The three function values of the equation of the equinoxes are kept
    // with the arguments they belong to: one reduction asks for the tilt at
    // the same date several times over, and the values depend on nothing else.
    TiltTrigMemo &memo = gState.memos.tiltTrig;

    // A NaN date never matches, so it is computed (and gives NaN) rather than
    // served from the cache.
    if (!(cache.stored && std::fabs(date - cache.date) < 1e-8)) {
        const double om = fundamentalArguments(t).om;
        const Nutation n = nutation1980(t);
        const double psi = n.dpsi, eps = n.deps;
        cache.date = date;
        cache.node = om;
        cache.psi = psi;
        cache.eps = eps;
        cache.stored = true;
    }

    const double psi = cache.psi + pole.psi;
    const double eps = cache.eps + pole.eps;
    const double mean = ((84381.448 - t * 46.815) - t2 * 0.00059) + t3 * 0.001813;
    const double trueObl = mean + eps;
    const double meanRadians = mean / kArcsecPerRadian;
    const double node = cache.node;
    // The instant's tilt is asked for at two dates in turn (TT or UT for the
    // sidereal time, TDB for the reductions): each keeps its entry. An entry
    // that matches in part lends the other entry its value.
    const auto holdsMean = [meanRadians](const TiltTrigMemo::Entry &e) {
        return e.stored && sameBits(meanRadians, e.meanRadians);
    };
    const auto holdsNode = [node](const TiltTrigMemo::Entry &e) { return e.stored && sameBits(node, e.node); };
    TiltTrigMemo::Entry *e = &memo.recent[memo.newest];
    if (!(holdsMean(*e) && holdsNode(*e))) {
        const TiltTrigMemo::Entry &last = *e;
        memo.newest = 1 - memo.newest;
        e = &memo.recent[memo.newest];
        if (!(holdsMean(*e) && holdsNode(*e))) {
            const bool lendsMean = holdsMean(last), lendsNode = holdsNode(last);
            if (lendsMean) {
                e->cosMean = last.cosMean;
                e->sinNode = zenqauv::sin(node);
                e->sin2Node = zenqauv::sin(node + node);
            } else if (lendsNode) {
                e->cosMean = zenqauv::cos(meanRadians);
                e->sinNode = last.sinNode;
                e->sin2Node = last.sin2Node;
            } else {
                // A new date as a rule misses both: the three values in one
                // run (the last slot repeats the obliquity to fill it).
                const double x[4] = {meanRadians, node, node + node, meanRadians};
                double sn[4], cs[4];
                zenqauv::sincosRun(x, sn, cs, 4);
                e->cosMean = cs[0];
                e->sinNode = sn[1];
                e->sin2Node = sn[2];
            }
            e->meanRadians = meanRadians;
            e->node = node;
            e->stored = true;
        }
    }
    const TiltTrigMemo::Entry &values = *e;
    const double ee = psi * values.cosMean + values.sinNode * 0.00264 + values.sin2Node * 0.000063;

    return {mean / 3600.0, trueObl / 3600.0, ee / 15.0, psi, eps};
}

void setPoleOffsets(double dpsi, double deps) {
    gState.poleOffsets.psi = dpsi;
    gState.poleOffsets.eps = deps;
}

}  // namespace zenqauv

extern "C" {

ZENQAUV_API void etilt_(const double *tjd, double *oblm, double *oblt, double *eqeq,
                        double *dpsi, double *deps) {
    const zenqauv::CallLock lock;
    const zenqauv::Tilt tilt = zenqauv::earthTilt(*tjd);
    *oblm = tilt.meanObliquity;
    *oblt = tilt.trueObliquity;
    *eqeq = tilt.equationOfEquinoxes;
    *dpsi = tilt.dpsi;
    *deps = tilt.deps;
}

ZENQAUV_API void celpol_(const double *dpsi, const double *deps) {
    const zenqauv::CallLock lock;
    zenqauv::setPoleOffsets(*dpsi, *deps);
}

}  // extern "C"
