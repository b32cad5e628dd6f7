// mpstar.cpp - mean place at J2000.0 from an apparent place.
//
// Given: the TT date of the apparent place, the Earth's body number, the
// apparent right ascension (hours) and declination (degrees).
// Returned: the mean place at J2000.0 (hours in [0, 24), degrees) of a star
// with no proper motion, parallax or radial velocity that has that apparent
// place; 0, 0 when the iteration has not settled in 20 passes.
//
// Iteration: start from the apparent place, reduce the trial mean place to
// an apparent place as apstar_ does, and correct the trial by the difference,
// until it moves by at most 1e-10 hours and 1e-9 degrees. The right-ascension
// difference is taken within +-12 hours so that a star near 0 h is followed
// across the wrap. apstar_'s state is left holding the last trial star.
//
// The apparent right ascension is reduced to [0, 24) once, at the start, and
// the trials are corrected from that reduced value: a start of -24 h or 48 h
// is the star at 0 h (corrected from the value as given, the result would
// keep the extra turns, -48.02 h or 47.98 h). Inside [0, 24) the reduced
// value is the argument itself.
#include <cmath>

#include "astro/place/place_internal.h"
#include "common/call_lock.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void mpstar_(const double *tjd, const int32_t *n, const double *rai,
                                    const double *deci, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    constexpr int kPasses = 20;
    const double jdTT = *tjd;
    const int32_t earthId = *n;
    const double raApp = *rai;
    const double decApp = *deci;

    double raStart = std::fmod(raApp, 24.0);
    if (raStart < 0.0) raStart += 24.0;
    double r = raStart;
    double d = decApp;
    int pass = 0;
    double r0, d0;
    do {
        ++pass;
        r0 = r;
        d0 = d;
        const zenqauv::SkyPlace trial = zenqauv::geocentricStarPlace(
            zenqauv::Place::Apparent, jdTT, earthId, {r0, d0, 0.0, 0.0, 0.0, 0.0});
        const double ra1 = trial.ra;
        const double dec1 = trial.dec;
        double dr = ra1 - r0;
        if (dr < -12.0) dr += 24.0;
        if (dr > 12.0) dr -= 24.0;
        const double dd = dec1 - d0;
        r = raStart - dr;
        d = decApp - dd;
        if (pass > kPasses) {
            *ra = 0.0;
            *dec = 0.0;
            return;
        }
    } while (std::fabs(r - r0) > 1.0e-10 || std::fabs(d - d0) > 1.0e-9);

    *ra = zenqauv::wrapTurn(r, 24.0);
    *dec = d;
}
