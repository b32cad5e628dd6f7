// body_place.cpp - places of a solar-system body: apparent, topocentric,
// virtual, local and astrometric.
//
// applan_/tpplan_ and vpplan_/lpplan_ are pairs: the first routine takes the
// TT date and the body and computes the geocentric place, storing the date,
// the Earth's vectors and the body; the second computes the place for an
// observer on the Earth's surface from what its partner stored (one body and
// date, any number of observers). asplan_ stands alone.
//
//   routine  observer  deflection+aberration  precession+nutation  frame
//   applan_  geocentre yes                    yes                  true of date
//   tpplan_  surface   yes                    yes                  true of date
//   vpplan_  geocentre yes                    no                   J2000.0
//   lpplan_  surface   yes                    no                   J2000.0
//   asplan_  geocentre no                     no                   J2000.0
//
// The distance returned is the geometric one at the TDB date. Failure (the
// body is the Earth, the ephemeris rejects a date, the partner has not
// succeeded, or the light time does not settle in 50 passes, as for a NaN
// date) gives exactly 0, 0, 0 and forgets the pair's stored Earth.
#include <cmath>

#include "astro/ephem/ephem_internal.h"
#include "astro/place/place_internal.h"
#include "astro/place/reduction.h"
#include "common/call_lock.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {
namespace {

constexpr int kLightTimePasses = 50;

PairState &pairOf(Place kind) {
    switch (kind) {
    case Place::Apparent:
        return gState.apparentBody;
    case Place::Virtual:
        return gState.virtualBody;
    case Place::Astrometric:
        break;
    }
    return gState.astrometricBody;
}

// Position of the body relative to the pair's observer at TDB date t,
// corrected for light time. Returns false when the ephemeris fails or the
// iteration does not settle. Without ra (null), the place is not formed,
// only what forming it leaves in the caches.
bool bodyPlace(PairState &s, Place kind, double t, double *ra, double *dec, double *dist) {
    const int32_t barycentre = 0;
    double pb[3], vb[3], p[3], tau;

    if (bodyVectors(t, s.body, barycentre, pb, vb) != 0) return false;
    tau = shiftToObserver(pb, s.observerBary, p);
    const double geometric = tau * kLightAuPerDay;

    double t1 = t - tau;
    bool settled = false;
    for (int pass = 0; pass < kLightTimePasses; ++pass) {
        if (bodyVectors(t1, s.body, barycentre, pb, vb) != 0) return false;
        tau = shiftToObserver(pb, s.observerBary, p);
        const double t2 = t - tau;
        if (std::fabs(t2 - t1) < 1e-8) {
            settled = true;
            break;
        }
        t1 = t2;
    }
    if (!settled) return false;

    if (ra == nullptr) {
        finishPlaceState(s, kind);
        return true;
    }
    finishPlace(s, kind, p, tau, ra, dec);
    *dist = geometric;
    return true;
}

// The geocentric call: the place when wanted, otherwise only the pair's
// state and the caches as the place would leave them.
SkyPlace geocentric(Place kind, double jdTT, int32_t bodyId, int32_t earthId, bool placeWanted) {
    PairState &s = pairOf(kind);
    if (bodyId == earthId) return failPlace(s);
    const double tdb = tdbFromTT(jdTT);
    if (!loadEarth(s, jdTT, tdb, earthId, kind != Place::Astrometric)) return failPlace(s);
    observerAtGeocentre(s);
    s.body = bodyId;
    SkyPlace out{0.0, 0.0, 0.0};
    if (!bodyPlace(s, kind, tdb, placeWanted ? &out.ra : nullptr, &out.dec, &out.dist)) return failPlace(s);
    return out;
}

}  // namespace

SkyPlace geocentricBodyPlace(Place kind, double jdTT, int32_t bodyId, int32_t earthId) {
    return geocentric(kind, jdTT, bodyId, earthId, true);
}

void loadBodyPair(Place kind, double jdTT, int32_t bodyId, int32_t earthId) {
    geocentric(kind, jdTT, bodyId, earthId, false);
}

SkyPlace observerBodyPlace(Place kind, double jdUt1, double glon, double glat, double height) {
    PairState &s = pairOf(kind);
    if (!s.earthStored) return failPlace(s);
    observerOnSurface(s, jdUt1, glon, glat, height);
    // The date is the partner's: the observer call serves its last body.
    SkyPlace out;
    if (!bodyPlace(s, kind, s.tdb, &out.ra, &out.dec, &out.dist)) return failPlace(s);
    return out;
}

}  // namespace zenqauv

namespace {

void write(const zenqauv::SkyPlace &p, double *ra, double *dec, double *dist) {
    *ra = p.ra;
    *dec = p.dec;
    *dist = p.dist;
}

}  // namespace

extern "C" {

ZENQAUV_API void applan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist) {
    const zenqauv::CallLock lock;
    write(zenqauv::geocentricBodyPlace(zenqauv::Place::Apparent, *jd_tt, *body_id, *earth_id), ra,
          dec, dist);
}

ZENQAUV_API void tpplan_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec, double *dist) {
    const zenqauv::CallLock lock;
    write(zenqauv::observerBodyPlace(zenqauv::Place::Apparent, *jd_ut1, *glon, *glat, *height), ra,
          dec, dist);
}

ZENQAUV_API void vpplan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist) {
    const zenqauv::CallLock lock;
    write(zenqauv::geocentricBodyPlace(zenqauv::Place::Virtual, *jd_tt, *body_id, *earth_id), ra,
          dec, dist);
}

ZENQAUV_API void lpplan_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec, double *dist) {
    const zenqauv::CallLock lock;
    write(zenqauv::observerBodyPlace(zenqauv::Place::Virtual, *jd_ut1, *glon, *glat, *height), ra,
          dec, dist);
}

ZENQAUV_API void asplan_(const double *jd_tt, const int32_t *body_id, const int32_t *earth_id,
                         double *ra, double *dec, double *dist) {
    const zenqauv::CallLock lock;
    write(zenqauv::geocentricBodyPlace(zenqauv::Place::Astrometric, *jd_tt, *body_id, *earth_id),
          ra, dec, dist);
}

}  // extern "C"
