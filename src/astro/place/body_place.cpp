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

#include "astro/place/reduction.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {
namespace {

constexpr int kLightTimePasses = 50;

// Position of the body relative to the pair's observer at TDB date t,
// corrected for light time. Returns false when the ephemeris fails or the
// iteration does not settle.
bool bodyPlace(PairState &s, Place kind, double *ra, double *dec, double *dist) {
    const double t = s.tdb;
    const int32_t barycentre = 0;
    int32_t err = 0;
    double pb[3], vb[3], p[3], tau;

    solsys_(&t, &s.body, &barycentre, pb, vb, &err);
    if (err != 0) return false;
    geocen_(pb, s.observerBary, p, &tau);
    const double geometric = tau * kLightAuPerDay;

    double t1 = t - tau;
    bool settled = false;
    for (int pass = 0; pass < kLightTimePasses; ++pass) {
        solsys_(&t1, &s.body, &barycentre, pb, vb, &err);
        if (err != 0) return false;
        geocen_(pb, s.observerBary, p, &tau);
        const double t2 = t - tau;
        if (std::fabs(t2 - t1) < 1e-8) {
            settled = true;
            break;
        }
        t1 = t2;
    }
    if (!settled) return false;

    finishPlace(s, kind, p, tau, ra, dec);
    *dist = geometric;
    return true;
}

void geocentricPlace(PairState &s, Place kind, const double *tjd, const int32_t *l,
                     const int32_t *n, double *ra, double *dec, double *dist) {
    const double jdTT = *tjd;
    const int32_t body = *l;
    const int32_t earth = *n;
    if (body == earth) {
        failPlace(s, ra, dec, dist);
        return;
    }
    s.tdb = tdbFromTT(jdTT);
    if (!loadEarth(s, jdTT, earth, kind != Place::Astrometric)) {
        failPlace(s, ra, dec, dist);
        return;
    }
    observerAtGeocentre(s);
    s.body = body;
    if (!bodyPlace(s, kind, ra, dec, dist)) failPlace(s, ra, dec, dist);
}

void observerPlace(PairState &s, Place kind, const double *ujd, const double *glon,
                   const double *glat, const double *ht, double *ra, double *dec, double *dist) {
    if (!s.earthStored) {
        failPlace(s, ra, dec, dist);
        return;
    }
    observerOnSurface(s, *ujd, *glon, *glat, *ht);
    if (!bodyPlace(s, kind, ra, dec, dist)) failPlace(s, ra, dec, dist);
}

}  // namespace
}  // namespace zenqauv


extern "C" {

ZENQAUV_API void applan_(const double *tjd, const int32_t *l, const int32_t *n, double *ra,
                         double *dec, double *dis) {
    zenqauv::geocentricPlace(zenqauv::gState.apparentBody, zenqauv::Place::Apparent, tjd, l, n, ra, dec, dis);
}

ZENQAUV_API void tpplan_(const double *ujd, const double *glon, const double *glat,
                         const double *ht, double *ra, double *dec, double *dis) {
    zenqauv::observerPlace(zenqauv::gState.apparentBody, zenqauv::Place::Apparent, ujd, glon, glat, ht, ra, dec,
                           dis);
}

ZENQAUV_API void vpplan_(const double *tjd, const int32_t *l, const int32_t *n, double *ra,
                         double *dec, double *dis) {
    zenqauv::geocentricPlace(zenqauv::gState.virtualBody, zenqauv::Place::Virtual, tjd, l, n, ra, dec, dis);
}

ZENQAUV_API void lpplan_(const double *ujd, const double *glon, const double *glat,
                         const double *ht, double *ra, double *dec, double *dis) {
    zenqauv::observerPlace(zenqauv::gState.virtualBody, zenqauv::Place::Virtual, ujd, glon, glat, ht, ra, dec,
                           dis);
}

ZENQAUV_API void asplan_(const double *tjd, const int32_t *l, const int32_t *n, double *ra,
                         double *dec, double *dis) {
    zenqauv::geocentricPlace(zenqauv::gState.astrometricBody, zenqauv::Place::Astrometric, tjd, l, n, ra, dec,
                             dis);
}

}  // extern "C"
