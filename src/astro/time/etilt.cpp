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

#include "common/trig.h"
#include "common/fp.h"
#include "zenqauv/zenqauv.h"

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kDaysPerCentury = 36525.0;
constexpr double kArcsecPerRadian = 206264.8062470964;

// Shared by the pair.
double poleOffsetPsi = 0.0;
double poleOffsetEps = 0.0;
bool nutationCached = false;
double cachedDate = 0.0;
double cachedPsi = 0.0;
double cachedEps = 0.0;
double cachedNode = 0.0;

// The three function values of the equation of the equinoxes, kept with the
// arguments they belong to: one reduction asks for the tilt at the same date
// several times over, and the values depend on nothing else.
bool haveCosMean = false;
double lastMeanRadians = 0.0;
double lastCosMean = 0.0;
bool haveSinNode = false;
double lastNode = 0.0;
double lastSinNode = 0.0;
double lastSin2Node = 0.0;

}  // namespace

extern "C" {

ZENQAUV_API void etilt_(const double *tjd, double *oblm, double *oblt, double *eqeq,
                        double *dpsi, double *deps) {
    const double date = *tjd;
    const double t = (date - kJ2000) / kDaysPerCentury;
    const double t2 = t * t;
    const double t3 = t2 * t;

    // A NaN date never matches, so it is computed (and gives NaN) rather than
    // served from the cache.
    if (!(nutationCached && std::fabs(date - cachedDate) < 1e-8)) {
        double el, elp, f, d, om;
        funarg_(&t, &el, &elp, &f, &d, &om);
        double psi, eps;
        nod_(&t, &psi, &eps);
        cachedDate = date;
        cachedNode = om;
        cachedPsi = psi;
        cachedEps = eps;
        nutationCached = true;
    }

    const double psi = cachedPsi + poleOffsetPsi;
    const double eps = cachedEps + poleOffsetEps;
    const double mean = ((84381.448 - t * 46.815) - t2 * 0.00059) + t3 * 0.001813;
    const double trueObl = mean + eps;
    const double meanRadians = mean / kArcsecPerRadian;
    if (!(haveCosMean && zenqauv::sameBits(meanRadians, lastMeanRadians))) {
        lastCosMean = zenqauv::cos(meanRadians);
        lastMeanRadians = meanRadians;
        haveCosMean = true;
    }
    if (!(haveSinNode && zenqauv::sameBits(cachedNode, lastNode))) {
        lastSinNode = zenqauv::sin(cachedNode);
        lastSin2Node = zenqauv::sin(cachedNode + cachedNode);
        lastNode = cachedNode;
        haveSinNode = true;
    }
    const double ee = psi * lastCosMean + lastSinNode * 0.00264 + lastSin2Node * 0.000063;

    *oblm = mean / 3600.0;
    *oblt = trueObl / 3600.0;
    *eqeq = ee / 15.0;
    *dpsi = psi;
    *deps = eps;
}

ZENQAUV_API void celpol_(const double *dpsi, const double *deps) {
    poleOffsetPsi = *dpsi;
    poleOffsetEps = *deps;
}

}  // extern "C"
