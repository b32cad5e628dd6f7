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
// date of the sidereal time: no difference between UT, UT1 and TT is applied
// (about a minute of time, a quarter of a degree of hour angle at most), so
// the result is a function of the civil time alone and needs no tables of
// the Earth's rotation.
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void sunpos_(const double *glat, const double *glon, const int32_t *year,
                                    const int32_t *month, const int32_t *day, const double *hour,
                                    const double *zone, const int32_t *refr_opt, double *elev,
                                    double *az, double *dist, double *ra, double *dec) {
    double local;
    juldat_(year, month, day, hour, &local);
    const double jd = local - *zone / 24.0;

    const int32_t sun = 0;
    const int32_t earth = 3;
    applan_(&jd, &sun, &earth, ra, dec, dist);

    const double low = 0.0;
    const int32_t apparent = 1;
    double gast;
    sidtim_(&jd, &low, &apparent, &gast);

    const double height = 0.0;
    tpplan_(&gast, glon, glat, &height, ra, dec, dist);

    const double noPole = 0.0;
    double zd;
    zdaz_(&gast, &noPole, &noPole, glon, glat, &height, ra, dec, refr_opt, &zd, az, ra, dec);
    *elev = 90.0 - zd;
}
