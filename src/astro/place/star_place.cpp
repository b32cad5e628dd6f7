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
#include "astro/place/place_internal.h"
#include "astro/place/reduction.h"
#include "common/call_lock.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {
namespace {

StarPair &pairOf(Place kind) {
    switch (kind) {
    case Place::Apparent:
        return gState.apparentStar;
    case Place::Virtual:
        return gState.virtualStar;
    case Place::Astrometric:
        break;
    }
    return gState.astrometricStar;
}

// The stored star seen from the pair's observer at the stored TDB date.
SkyPlace starPlace(const StarPair &s, Place kind) {
    const double *c = s.catalogue;
    double pos[3], vel[3], moved[3], p[3];
    starVectors({c[0], c[1], c[2], c[3], c[4], c[5]}, pos, vel);
    properMotion(kJ2000, pos, vel, s.pair.tdb, moved);
    const double tau = shiftToObserver(moved, s.pair.observerBary, p);
    SkyPlace out{0.0, 0.0, 0.0};
    finishPlace(s.pair, kind, p, tau, &out.ra, &out.dec);
    return out;
}

}  // namespace

SkyPlace geocentricStarPlace(Place kind, double jdTT, int32_t earthId, const Catalogue &c) {
    StarPair &s = pairOf(kind);
    if (!loadEarth(s.pair, jdTT, tdbFromTT(jdTT), earthId, kind != Place::Astrometric)) {
        return failPlace(s.pair);
    }
    observerAtGeocentre(s.pair);
    const double catalogue[6] = {c.ra, c.dec, c.pmRa, c.pmDec, c.parallax, c.radVel};
    for (int i = 0; i < 6; ++i) s.catalogue[i] = catalogue[i];
    return starPlace(s, kind);
}

SkyPlace observerStarPlace(Place kind, double jdUt1, double glon, double glat, double height) {
    StarPair &s = pairOf(kind);
    if (!s.pair.earthStored) return failPlace(s.pair);
    observerOnSurface(s.pair, jdUt1, glon, glat, height);
    return starPlace(s, kind);
}

}  // namespace zenqauv

namespace {

// The catalogue is read in full before the outputs are written, so ra and
// dec may be the catalogue's own storage.
zenqauv::Catalogue catalogueOf(const double *ra_cat, const double *dec_cat, const double *pm_ra,
                               const double *pm_dec, const double *parallax,
                               const double *rad_vel) {
    return {*ra_cat, *dec_cat, *pm_ra, *pm_dec, *parallax, *rad_vel};
}

void write(const zenqauv::SkyPlace &p, double *ra, double *dec) {
    *ra = p.ra;
    *dec = p.dec;
}

}  // namespace

extern "C" {

ZENQAUV_API void apstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    const zenqauv::Catalogue c = catalogueOf(ra_cat, dec_cat, pm_ra, pm_dec, parallax, rad_vel);
    write(zenqauv::geocentricStarPlace(zenqauv::Place::Apparent, *jd_tt, *earth_id, c), ra, dec);
}

ZENQAUV_API void tpstar_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    write(zenqauv::observerStarPlace(zenqauv::Place::Apparent, *jd_ut1, *glon, *glat, *height), ra,
          dec);
}

ZENQAUV_API void vpstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    const zenqauv::Catalogue c = catalogueOf(ra_cat, dec_cat, pm_ra, pm_dec, parallax, rad_vel);
    write(zenqauv::geocentricStarPlace(zenqauv::Place::Virtual, *jd_tt, *earth_id, c), ra, dec);
}

ZENQAUV_API void lpstar_(const double *jd_ut1, const double *glon, const double *glat,
                         const double *height, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    write(zenqauv::observerStarPlace(zenqauv::Place::Virtual, *jd_ut1, *glon, *glat, *height), ra,
          dec);
}

ZENQAUV_API void asstar_(const double *jd_tt, const int32_t *earth_id, const double *ra_cat,
                         const double *dec_cat, const double *pm_ra, const double *pm_dec,
                         const double *parallax, const double *rad_vel, double *ra, double *dec) {
    const zenqauv::CallLock lock;
    const zenqauv::Catalogue c = catalogueOf(ra_cat, dec_cat, pm_ra, pm_dec, parallax, rad_vel);
    write(zenqauv::geocentricStarPlace(zenqauv::Place::Astrometric, *jd_tt, *earth_id, c), ra, dec);
}

}  // extern "C"
