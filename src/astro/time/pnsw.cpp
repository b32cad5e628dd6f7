// pnsw.cpp - from the terrestrial frame to the celestial frame.
//
// Given: a TT Julian date (0: stop on the true equator and equinox of date),
// Greenwich apparent sidereal time (hours; 0: no Earth rotation), the pole
// coordinates x, y (arcseconds; both 0: no polar motion) and a terrestrial
// vector.
// Returned: the vector on the mean equator and equinox of J2000.0, or on the
// true equator and equinox of date when the date is 0.
//
// Chain: polar motion, Earth rotation, nutation (true to mean of date),
// precession (date to J2000.0). A stage whose inputs are exactly zero is
// skipped and leaves the caches of its routine alone. Every stage works on
// its own copy, so the output may be the input array.
#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/time/time_internal.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void terrestrialToCelestial(double tjd, double gast, double x, double y, const double vect[3],
                            double vecc[3]) {
    const double date = tjd;
    double tdb = 0.0;
    if (date != 0.0) {
        const double secdiff = timeScales(date).tdbMinusTT;
        tdb = date + secdiff / kSecondsPerDay;
    }

    double pole[3];
    if (x == 0.0 && y == 0.0) {
        pole[0] = vect[0];
        pole[1] = vect[1];
        pole[2] = vect[2];
    } else {
        wobble(x, y, vect, pole);
    }

    double rotated[3];
    if (gast == 0.0) {
        rotated[0] = pole[0];
        rotated[1] = pole[1];
        rotated[2] = pole[2];
    } else {
        spin(gast, pole, rotated);
    }

    if (date == 0.0) {
        vecc[0] = rotated[0];
        vecc[1] = rotated[1];
        vecc[2] = rotated[2];
        return;
    }
    double mean[3];
    nutate(-tdb, rotated, mean);
    precess(tdb, mean, kJ2000, vecc);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void pnsw_(const double *tjd, const double *gast, const double *x,
                                  const double *y, const double vect[3], double vecc[3]) {
    const zenqauv::CallLock lock;
    zenqauv::terrestrialToCelestial(*tjd, *gast, *x, *y, vect, vecc);
}
