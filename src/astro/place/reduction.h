// reduction.h - machinery shared by the place reductions of bodies and stars:
// the stored Earth of a routine pair and the observer built from it.
#ifndef ZENQAUV_ASTRO_PLACE_REDUCTION_H
#define ZENQAUV_ASTRO_PLACE_REDUCTION_H

#include <cstdint>

#include "common/constants.h"
#include "astro/place/place_internal.h"
#include "common/state.h"

namespace zenqauv {

// TDB Julian date for a TT one (TDB - TT from times_ fed the TT date).
double tdbFromTT(double jdTT);

// The Earth's barycentric (and, with helio, heliocentric) vectors at the TDB
// date tdb of the TT date jdTT, stored as the pair's date and reused while the TT date stays within 1e-8 day of the stored one and
// the observer number and the request are those the vectors were computed
// for. Returns false when the ephemeris rejects the date.
bool loadEarth(PairState &s, double jdTT, double tdb, int32_t earthId, bool helio);

// Observer at the Earth's centre: copies of the stored Earth vectors.
void observerAtGeocentre(PairState &s);

// Observer on the Earth's surface at longitude glon, latitude glat (degrees)
// and height ht (metres), for ujd (> 100: UT1 Julian date; otherwise apparent
// sidereal time in hours), at the pair's stored TDB date. The sidereal time is
// mean sidereal time at ujd plus the equation of the equinoxes at the stored
// TDB date.
void observerOnSurface(PairState &s, double ujd, double glon, double glat, double ht);

// The place of p (the object relative to the pair's observer, light time
// tau) as right ascension (hours) and declination (degrees).
void finishPlace(const PairState &s, Place kind, const double p[3], double tau, double *ra,
                 double *dec);

// What finishPlace leaves behind without the place itself: the light
// corrections keep nothing, the turn to the true equator of date fills the
// precession and tilt caches exactly as it does for a place.
void finishPlaceState(const PairState &s, Place kind);

// A failed place: exactly zero, and the pair forgets its Earth.
SkyPlace failPlace(PairState &s);

}  // namespace zenqauv

#endif
