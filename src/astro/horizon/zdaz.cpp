// zdaz.cpp - zenith distance and azimuth, with refraction on request.
//
// Given: UT1 Julian date (> 100) or Greenwich apparent sidereal time (hours,
// <= 100, taken modulo 24 with the sign of the argument), polar motion x, y
// (arcseconds), the observer's longitude, latitude (degrees) and height
// (metres), a topocentric right ascension (hours) and declination (degrees)
// on the true equator and equinox of date, and the refraction option (1: on).
// Returned: zenith distance (degrees, refracted when on), azimuth (degrees
// from north through east), and the right ascension and declination that
// refraction moves the object to (the input values without refraction).
//
// Vector method: the observer's zenith, north and west directions are built in
// the Earth-fixed frame, carried to the true equator and equinox of date
// through polar motion and Earth rotation, and the object's direction is
// projected on them. The refraction is iterated on the observed zenith
// distance until it changes by at most 5e-5 degrees; for real atmospheres
// that takes about ten passes, and after 50 the last value is kept (only an
// absurd stored atmosphere gets there).
//
// The outputs may share storage with ra and dec: both are read first.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/libm.h"
#include "common/trig.h"
#include "astro/horizon/horizon_internal.h"
#include "astro/time/time_internal.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::kPi;
constexpr int kRefractionPasses = 50;

}  // namespace

namespace zenqauv {

namespace {

// The geometric stage: the object's direction and the observer's zenith on
// the true equator of date, the zenith distance and the azimuth.
struct Geometric {
    double p[3], uz[3];
    double zd, az;
};

inline __attribute__((always_inline)) Geometric geometricPlace(double ujd, double xp, double yp, double glon, double glat, double ra,
                         double dec) {
    const double degrad = kPi / 180.0;
    const double raddeg = 180.0 / kPi;

    double gast;
    if (argumentIsDate(ujd)) {
        gast = siderealTime(ujd, 0.0, true);
    } else {
        gast = siderealHoursOf(ujd);
    }

    // Latitude, longitude, right ascension and declination in one run.
    const double x[4] = {glat * degrad, glon * degrad, ra * 15.0 * degrad, dec * degrad};
    double sn[4], cs[4];
    zenqauv::sincosRun(x, sn, cs, 4);
    const double sinlat = sn[0], coslat = cs[0];
    const double sinlon = sn[1], coslon = cs[1];
    const double sinra = sn[2], cosra = cs[2];
    const double sindc = sn[3], cosdc = cs[3];

    const double zenith[3] = {coslat * coslon, coslat * sinlon, sinlat};
    const double north[3] = {-sinlat * coslon, -sinlat * sinlon, coslat};
    const double west[3] = {sinlon, -coslon, 0.0};

    Geometric g;
    const double ofDate = 0.0;
    double un[3], uw[3];
    terrestrialToCelestial(ofDate, gast, xp, yp, zenith, g.uz);
    terrestrialToCelestial(ofDate, gast, xp, yp, north, un);
    terrestrialToCelestial(ofDate, gast, xp, yp, west, uw);

    g.p[0] = cosdc * cosra;
    g.p[1] = cosdc * sinra;
    g.p[2] = sindc;
    const double pz = dot3(g.p, g.uz);
    const double pn = dot3(g.p, un);
    const double pw = dot3(g.p, uw);

    const double proj = std::sqrt(pn * pn + pw * pw);
    double azimuth = 0.0;
    if (proj > 0.0) azimuth = -(zenqauv::atan2(pw, pn) * raddeg);
    g.az = wrapTurn(azimuth, 360.0);
    g.zd = zenqauv::atan2(proj, pz) * raddeg;
    return g;
}

// The refracted stage from the geometric one: the observed zenith distance
// and the place refraction moves the object to.
inline __attribute__((always_inline)) HorizonPlace refractedPlace(const Geometric &g, double ht, double ra, double dec) {
    const double degrad = kPi / 180.0;
    const double raddeg = 180.0 / kPi;
    HorizonPlace out{g.zd, g.az, ra, dec};

    const double zd0 = g.zd;
    double zenithDistance = zd0;
    double refraction = 0.0;
    for (int pass = 0; pass < kRefractionPasses; ++pass) {
        const double zlast = zenithDistance;
        refraction = zenqauv::refraction(ht, zenithDistance);
        zenithDistance = zd0 - refraction;
        if (!(std::fabs(zenithDistance - zlast) > 5.0e-5)) break;
    }
    out.zd = zenithDistance;

    if (!(refraction > 0.0 && zenithDistance > 0.01)) return out;

    // Move the object towards the zenith by the refraction, within its
    // vertical circle, keeping the unit length.
    // The refraction and the two zenith distances in one run (the last slot
    // repeats the refraction to fill it).
    const double rx[4] = {refraction * degrad, zd0 * degrad, zenithDistance * degrad, refraction * degrad};
    double rs[4], rc[4];
    zenqauv::sincosRun(rx, rs, rc, 4);
    const double cosr = rc[0];
    const double ratio = rs[1] / rs[2];
    const double len = std::sqrt((ratio * ratio + 1.0) - (ratio + ratio) * cosr);
    double pr[3];
    for (int j = 0; j < 3; ++j) pr[j] = (g.p[j] + g.uz[j] * len) / ratio;
    const double proj = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1]);
    double raRefracted = 0.0;
    if (proj > 0.0) raRefracted = (zenqauv::atan2(pr[1], pr[0]) * raddeg) / 15.0;
    out.ra = wrapTurn(raRefracted, 24.0);
    out.dec = zenqauv::atan2(pr[2], proj) * raddeg;
    return out;
}

}  // namespace

HorizonPlace horizonPlace(double ujd, double xp, double yp, double glon, double glat, double ht,
                          double ra, double dec, int32_t refr) {
    const Geometric g = geometricPlace(ujd, xp, yp, glon, glat, ra, dec);
    if (refr != 1) return {g.zd, g.az, ra, dec};
    return refractedPlace(g, ht, ra, dec);
}

HorizonPlaces horizonPlaces(double ujd, double xp, double yp, double glon, double glat, double ht,
                            double ra, double dec) {
    const Geometric g = geometricPlace(ujd, xp, yp, glon, glat, ra, dec);
    return {{g.zd, g.az, ra, dec}, refractedPlace(g, ht, ra, dec)};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void zdaz_(const double *jd_or_gast, const double *xp, const double *yp,
                                  const double *glon, const double *glat, const double *height,
                                  const double *ra, const double *dec, const int32_t *refr_opt,
                                  double *zd, double *az, double *ra_refr, double *dec_refr) {
    const zenqauv::CallLock lock;
    // Every input is read before an output is written: ra_refr and dec_refr
    // may be ra and dec themselves.
    const zenqauv::HorizonPlace h = zenqauv::horizonPlace(*jd_or_gast, *xp, *yp, *glon, *glat,
                                                          *height, *ra, *dec, *refr_opt);
    *zd = h.zd;
    *az = h.az;
    *ra_refr = h.ra;
    *dec_refr = h.dec;
}
