// sun_time_scales.cpp - the Sun's place at an observer with the body at TT
// and the Earth's rotation at UT.
//
// Given: latitude and longitude (degrees), the TT and the UT1 Julian dates
// of one instant. Returned: refracted and geometric elevation (degrees),
// azimuth (degrees), distance (AU), and the topocentric right ascension
// (hours) and declination (degrees), geometric and refracted.
//
// The road of the exported routines (applan_, sidtim_, tpplan_, zdaz_ twice)
// without what they do twice or for nothing: the geocentric call only loads
// the pair (its place would be overwritten by the observer's), and one
// horizon turn serves the geometric and the refracted place. What remains is
// the Sun series once at TT (three samples for the Earth's velocity), the
// nutation at TDB for the reductions and at UT for the equation of the
// equinoxes, and the horizon. Every cache is left as the exported road
// leaves it, so a sequence of calls gives the very bits of the exported
// road's sequence.
#include "astro/horizon/horizon_internal.h"
#include "common/call_lock.h"
#include "common/state.h"
#include "sunpos/sunpos_internal.h"
#include "engine/zenqauv_astro.h"

namespace zenqauv {

namespace {

// The place itself; the caller holds the call lock.
SunAtTimeScales placeAtTimeScales(double glat, double glon, double jdTT, double jdUT) {
    const TopocentricSun topo = topocentricSun(glat, glon, jdTT, jdUT);
    const double noPole = 0.0, height = 0.0;
    const HorizonPlaces h =
        horizonPlaces(topo.gast, noPole, noPole, glon, glat, height, topo.ra, topo.dec);
    SunAtTimeScales s;
    s.geometricElevation = 90.0 - h.geometric.zd;
    s.geometricRightAscension = topo.ra;
    s.geometricDeclination = topo.dec;
    s.elevation = 90.0 - h.refracted.zd;
    s.azimuth = h.refracted.az;
    s.distance = topo.distance;
    s.rightAscension = h.refracted.ra;
    s.declination = h.refracted.dec;
    return s;
}

}  // namespace

SunAtTimeScales sunAtTimeScales(double glat, double glon, double jdTT, double jdUT) {
    const CallLock lock;
    return placeAtTimeScales(glat, glon, jdTT, jdUT);
}

SunAtTimeScales sunAtTimeScalesInAir(double glat, double glon, double jdTT, double jdUT, double pressure,
                                     double temperature) {
    const CallLock lock;
    // The stored atmosphere is the pair's state: set for this place alone
    // and put back before the lock is let go, so no other caller sees it.
    const Atmosphere saved = gState.atmosphere;
    constexpr double kUnset = -999.0;
    setAtmosphere(pressure, temperature, kUnset, kUnset);
    const SunAtTimeScales s = placeAtTimeScales(glat, glon, jdTT, jdUT);
    gState.atmosphere = saved;
    return s;
}

}  // namespace zenqauv
