/* The Sun's place for an observer, step by step through the astrometric
 * routines, then in one call with sunpos_. Berlin (52.5 N, 13.4 E) at
 * sunrise on 2024-12-21, 08:15 local time, UT + 1 h. Every argument of an
 * astrometric routine is passed by address. */
#include <stdint.h>
#include <stdio.h>
#include <zenqauv/zenqauv.h>

int main(void)
{
    const double glat = 52.5, glon = 13.4, hour = 8.25, zone = 1.0, zero = 0.0;
    const int32_t year = 2024, month = 12, day = 21;
    const int32_t sun = 0, earth = 3;     /* body numbers of solsys_ */
    const int32_t apparent = 1, refracted = 1;
    double jd, ra, dec, dist, gast, zd, az, ra_obs, dec_obs;
    double elev, az1, dist1, ra1, dec1;

    juldat_(&year, &month, &day, &hour, &jd); /* Julian date of the local time */
    jd -= zone / 24.0;                        /* ... of the instant, UT; also taken as TT */
    applan_(&jd, &sun, &earth, &ra, &dec, &dist);
    printf("geocentric apparent   RA %12.8f h   Dec %12.7f deg  %11.9f AU\n", ra, dec, dist);

    sidtim_(&jd, &zero, &apparent, &gast);
    printf("apparent sidereal time   %12.8f h\n", gast);

    /* After applan_: the place seen from the observer, height 0 m; a first
     * argument below 100 is the sidereal time. */
    tpplan_(&gast, &glon, &glat, &zero, &ra, &dec, &dist);
    printf("topocentric           RA %12.8f h   Dec %12.7f deg  %11.9f AU\n", ra, dec, dist);

    /* No polar motion; with refraction. */
    zdaz_(&gast, &zero, &zero, &glon, &glat, &zero, &ra, &dec, &refracted,
          &zd, &az, &ra_obs, &dec_obs);
    printf("refracted elevation   %10.6f deg   azimuth %10.6f deg\n", 90.0 - zd, az);

    sunpos_(&glat, &glon, &year, &month, &day, &hour, &zone, &refracted,
            &elev, &az1, &dist1, &ra1, &dec1);
    printf("sunpos_ elevation     %10.6f deg   azimuth %10.6f deg\n", elev, az1);
    return 0;
}
