// reduction.cpp - the stored Earth of a place pair, the observer built from
// it, and the light corrections common to the places of bodies and stars.
#include "common/constants.h"
#include "astro/place/reduction.h"

#include <cmath>

#include "astro/ephem/ephem_internal.h"
#include "astro/time/time_internal.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {
namespace {

// angles_ without the call lock: the place's right ascension and declination.
void placeAngles(const double p[3], double *ra, double *dec) {
    double r, d;
    direction(p, r, d, *ra, *dec);
}

}  // namespace

double tdbFromTT(double jdTT) {
    const double secdiff = timeScales(jdTT).tdbMinusTT;
    // For dates so far out that the angles of the periodic term overflow
    // (beyond 1e300 days, or infinite) the term is NaN; the date itself is
    // kept so that the ephemeris rejects it as out of range.
    if (std::isnan(secdiff) && !std::isnan(jdTT)) return jdTT;
    return jdTT + secdiff / kSecondsPerDay;
}

bool loadEarth(PairState &s, double jdTT, double tdb, int32_t earthId, bool helio) {
    s.tdb = tdb;
    // The observer number picks the Earth or the Sun, so vectors stored for
    // one never serve the other; a heliocentric request needs the vector
    // that a barycentric-only load did not compute.
    if (s.earthStored && std::fabs(jdTT - s.ephemerisDate) < 1e-8 && earthId == s.earthId &&
        (s.helioStored || !helio)) {
        return true;
    }
    s.earthStored = false;
    const int32_t barycentre = 0;
    if (bodyVectors(tdb, earthId, barycentre, s.earthBary, s.earthBaryVel) != 0) return false;
    if (helio) {
        const int32_t sun = 1;
        double unusedVelocity[3];
        if (bodyVectors(tdb, earthId, sun, s.earthHelio, unusedVelocity) != 0) return false;
    }
    s.ephemerisDate = jdTT;
    s.earthId = earthId;
    s.helioStored = helio;
    s.earthStored = true;
    return true;
}

void observerAtGeocentre(PairState &s) {
    copy3(s.earthBary, s.observerBary);
    copy3(s.earthBaryVel, s.observerBaryVel);
    copy3(s.earthHelio, s.observerHelio);
}

void observerOnSurface(PairState &s, double ujd, double glon, double glat, double ht) {
    double gast;
    if (argumentIsDate(ujd)) {
        const double gmst = siderealTime(ujd, 0.0, false);
        const double ee = earthTilt(s.tdb).equationOfEquinoxes;
        gast = ee / 3600.0 + gmst;
    } else {
        gast = siderealHoursOf(ujd);
    }

    double pos[3], vel[3];
    observerVectors(glon, glat, ht, gast, pos, vel);

    // From the true equator and equinox of date back to J2000.0.
    const double back = -s.tdb;
    double mean[3], pos2000[3], vel2000[3];
    nutate(back, pos, mean);
    precess(s.tdb, mean, kJ2000, pos2000);
    nutate(back, vel, mean);
    precess(s.tdb, mean, kJ2000, vel2000);

    for (int i = 0; i < 3; ++i) {
        s.observerBary[i] = s.earthBary[i] + pos2000[i];
        s.observerBaryVel[i] = s.earthBaryVel[i] + vel2000[i];
        s.observerHelio[i] = s.earthHelio[i] + pos2000[i];
    }
}

void finishPlace(const PairState &s, Place kind, const double p[3], double tau, double *ra,
                 double *dec) {
    if (kind == Place::Astrometric) {
        placeAngles(p, ra, dec);
        return;
    }
    double deflected[3], aberrated[3];
    deflect(p, s.observerHelio, deflected);
    aberrate(deflected, s.observerBaryVel, tau, aberrated);
    if (kind == Place::Virtual) {
        placeAngles(aberrated, ra, dec);
        return;
    }
    double mean[3], trueOfDate[3];
    precess(kJ2000, aberrated, s.tdb, mean);
    nutate(s.tdb, mean, trueOfDate);
    placeAngles(trueOfDate, ra, dec);
}

void finishPlaceState(const PairState &s, Place kind) {
    if (kind != Place::Apparent) return;
    const double none[3] = {0.0, 0.0, 0.0};
    double mean[3], trueOfDate[3];
    precess(kJ2000, none, s.tdb, mean);
    nutate(s.tdb, mean, trueOfDate);
}

SkyPlace failPlace(PairState &s) {
    s.earthStored = false;
    s.ephemerisDate = 0.0;
    return {0.0, 0.0, 0.0};
}

}  // namespace zenqauv
