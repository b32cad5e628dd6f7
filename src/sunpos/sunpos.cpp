// sunpos.cpp - the Sun's elevation at an observer.
//
// Given: the observer's latitude and longitude (degrees), a local civil date,
// the hour of day, the offset of local time from UT (hours, positive east)
// and the refraction option (1: refracted).
// Returned: the Sun's elevation (90 - zenith distance, degrees), azimuth
// (degrees), distance (AU) and topocentric right ascension (hours) and
// declination (degrees), refracted when refraction applies.
//
// One Julian date serves as the TT date of the Sun's place and as the UT1
// date of the sidereal time: UT is taken for both. For the sidereal time that
// is right to UT1 - UTC (under a second). For the Sun's place it ignores
// delta-T (TT - UT, about 69 s in the 2020s): the Sun is placed where it
// stood delta-T earlier, about 2.5 arcseconds along the ecliptic per minute
// of delta-T, some 3 arcseconds today, far below what the UV tables resolve.
// So the result is a function of the civil time alone and needs no tables of
// the Earth's rotation.
#include "astro/horizon/horizon_internal.h"
#include "astro/place/place_internal.h"
#include "astro/time/time_internal.h"
#include "common/call_lock.h"
#include "sunpos/sunpos_internal.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

TopocentricSun topocentricSun(double glat, double glon, double jdTT, double jdUT) {
    const int32_t sun = 0;
    const int32_t earth = 3;
    // Only the observer's place is used: the geocentric call stores the
    // pair's Earth and fills the caches, its own place is not formed.
    loadBodyPair(Place::Apparent, jdTT, sun, earth);

    const double gast = siderealTime(jdUT, 0.0, true);

    const double height = 0.0;
    const SkyPlace topo = observerBodyPlace(Place::Apparent, gast, glon, glat, height);
    return {gast, topo.ra, topo.dec, topo.dist};
}

SunPosition sunPosition(double glat, double glon, int32_t year, int32_t month, int32_t day,
                        double hour, double zone, int32_t refr_opt) {
    const double local = julianDate(year, month, day, hour);
    const double jd = local - zone / 24.0;
    const TopocentricSun topo = topocentricSun(glat, glon, jd, jd);
    const double noPole = 0.0, height = 0.0;
    const HorizonPlace h = horizonPlace(topo.gast, noPole, noPole, glon, glat, height, topo.ra,
                                        topo.dec, refr_opt);
    return {90.0 - h.zd, h.az, topo.distance, h.ra, h.dec};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void sunpos_(const double *glat, const double *glon, const int32_t *year,
                                    const int32_t *month, const int32_t *day, const double *hour,
                                    const double *zone, const int32_t *refr_opt, double *elev,
                                    double *az, double *dist, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    const zenqauv::SunPosition s =
        zenqauv::sunPosition(*glat, *glon, *year, *month, *day, *hour, *zone, *refr_opt);
    *elev = s.elevation;
    *az = s.azimuth;
    *dist = s.distance;
    *ra = s.rightAscension;
    *dec = s.declination;
}
