// star_place.cpp - places of a star: apparent, topocentric, virtual, local
// and astrometric, from catalogue data on the J2000.0 system.
//
// apstar_/tpstar_ and vpstar_/lpstar_ are pairs: the first routine takes the
// TT date and the catalogue data and computes the geocentric place, storing
// the date, the Earth's vectors and the star; the second computes the place
// for an observer on the Earth's surface from what its partner stored.
// asstar_ stands alone.
//
//   routine  observer  deflection+aberration  precession+nutation  frame
//   apstar_  geocentre yes                    yes                  true of date
//   tpstar_  surface   yes                    yes                  true of date
//   vpstar_  geocentre yes                    no                   J2000.0
//   lpstar_  surface   yes                    no                   J2000.0
//   asstar_  geocentre no                     no                   J2000.0
//
// The star moves linearly from J2000.0 to the TDB date of the observation.
// Failure (the ephemeris rejects the date, or the partner has not succeeded)
// gives exactly 0, 0 and forgets the pair's stored Earth. The outputs may be
// the same storage as the catalogue place: the catalogue is stored first.
#include "astro/place/reduction.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {
namespace {

void failStar(PairState &s, double *ra, double *dec) {
    double dist;
    failPlace(s, ra, dec, &dist);
}

// The stored star seen from the pair's observer at the stored TDB date.
void starPlace(const StarPair &s, Place kind, double *ra, double *dec) {
    const double *c = s.catalogue;
    double pos[3], vel[3], moved[3], p[3], tau;
    vectrs_(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], pos, vel);
    const double j2000 = kJ2000;
    propmo_(&j2000, pos, vel, &s.pair.tdb, moved);
    geocen_(moved, s.pair.observerBary, p, &tau);
    finishPlace(s.pair, kind, p, tau, ra, dec);
}

void geocentricStar(StarPair &s, Place kind, const double *tjd, const int32_t *n,
                    const double catalogue[6], double *ra, double *dec) {
    const double jdTT = *tjd;
    s.pair.tdb = tdbFromTT(jdTT);
    if (!loadEarth(s.pair, jdTT, *n, kind != Place::Astrometric)) {
        failStar(s.pair, ra, dec);
        return;
    }
    observerAtGeocentre(s.pair);
    for (int i = 0; i < 6; ++i) s.catalogue[i] = catalogue[i];
    starPlace(s, kind, ra, dec);
}

void observerStar(StarPair &s, Place kind, const double *ujd, const double *glon,
                  const double *glat, const double *ht, double *ra, double *dec) {
    if (!s.pair.earthStored) {
        failStar(s.pair, ra, dec);
        return;
    }
    observerOnSurface(s.pair, *ujd, *glon, *glat, *ht);
    starPlace(s, kind, ra, dec);
}

}  // namespace
}  // namespace zenqauv


extern "C" {

ZENQAUV_API void apstar_(const double *tjd, const int32_t *n, const double *rai,
                         const double *deci, const double *pmra, const double *pmdec,
                         const double *parllx, const double *rv, double *ra, double *dec) {
    const double catalogue[6] = {*rai, *deci, *pmra, *pmdec, *parllx, *rv};
    zenqauv::geocentricStar(zenqauv::gState.apparentStar, zenqauv::Place::Apparent, tjd, n, catalogue, ra, dec);
}

ZENQAUV_API void tpstar_(const double *ujd, const double *glon, const double *glat,
                         const double *ht, double *ra, double *dec) {
    zenqauv::observerStar(zenqauv::gState.apparentStar, zenqauv::Place::Apparent, ujd, glon, glat, ht, ra, dec);
}

ZENQAUV_API void vpstar_(const double *tjd, const int32_t *n, const double *rai,
                         const double *deci, const double *pmra, const double *pmdec,
                         const double *parllx, const double *rv, double *ra, double *dec) {
    const double catalogue[6] = {*rai, *deci, *pmra, *pmdec, *parllx, *rv};
    zenqauv::geocentricStar(zenqauv::gState.virtualStar, zenqauv::Place::Virtual, tjd, n, catalogue, ra, dec);
}

ZENQAUV_API void lpstar_(const double *ujd, const double *glon, const double *glat,
                         const double *ht, double *ra, double *dec) {
    zenqauv::observerStar(zenqauv::gState.virtualStar, zenqauv::Place::Virtual, ujd, glon, glat, ht, ra, dec);
}

ZENQAUV_API void asstar_(const double *tjd, const int32_t *n, const double *rai,
                         const double *deci, const double *pmra, const double *pmdec,
                         const double *parllx, const double *rv, double *ra, double *dec) {
    const double catalogue[6] = {*rai, *deci, *pmra, *pmdec, *parllx, *rv};
    zenqauv::geocentricStar(zenqauv::gState.astrometricStar, zenqauv::Place::Astrometric, tjd, n, catalogue, ra,
                            dec);
}

}  // extern "C"
