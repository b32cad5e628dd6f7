// sun_place.cpp - the Sun's place at an observer, by the library's road or
// with the body at TT and the Earth's rotation at UT.
//
// Given: latitude, longitude (degrees), and a local civil date, hour and
// offset (the library's road) or a UT Julian date and delta-T in seconds. Returned: refracted and geometric elevation,
// azimuth, distance and topocentric right ascension and declination.
// The TT road is the library's internal one (zenqauv_astro.h): the bits of
// applan_, sidtim_, tpplan_ and zdaz_ called one after the other, in about
// two thirds of their time.
// Numerics: the TT road adds delta-T / 86400 to the UT date, one rounding of
// at most 2e-10 days (0.02 ms), far below what the command prints.
#include "analysis/sun_place.h"

#include <cmath>

#include "zenqauv/zenqauv.h"
#include "zenqauv_astro.h"

namespace zenqauv::analysis {

double apparentSiderealTime(double jdUT) {
    const double low = 0.0;
    const int32_t apparent = 1;
    double gast = 0.0;
    sidtim_(&jdUT, &low, &apparent, &gast);
    return gast;
}

namespace {

SunPlace placeOf(const SunAtTimeScales &s) {
    SunPlace p;
    p.elevation = s.elevation;
    p.geometricElevation = s.geometricElevation;
    p.azimuth = s.azimuth;
    p.distance = s.distance;
    p.rightAscension = s.rightAscension;
    p.declination = s.declination;
    p.geometricRightAscension = s.geometricRightAscension;
    p.geometricDeclination = s.geometricDeclination;
    return p;
}

}  // namespace

SunPlace sunPlaceCivil(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                       double hour, double zone) {
    // sunpos_ without and then with refraction, in one: the UT date of the
    // local civil time serves as TT and UT alike.
    double local = 0.0;
    juldat_(&year, &month, &day, &hour, &local);
    const double jd = local - zone / 24.0;
    return placeOf(sunAtTimeScales(latitude, longitude, jd, jd));
}

SunPlace sunPlaceCivilGeometric(double latitude, double longitude, int32_t year, int32_t month,
                                int32_t day, double hour, double zone) {
    SunPlace p{};
    const int32_t off = 0;
    double e, az, dist, ra, dec;
    sunpos_(&latitude, &longitude, &year, &month, &day, &hour, &zone, &off, &e, &az, &dist, &ra, &dec);
    p.geometricElevation = e;
    p.geometricRightAscension = ra;
    p.geometricDeclination = dec;
    return p;
}

double equationOfTime(double jdUT, double deltaT) {
    const double jdTT = jdUT + deltaT / 86400.0;
    const int32_t sun = 0, earth = 3;
    double ra = 0.0, dec = 0.0, dist = 0.0;
    applan_(&jdTT, &sun, &earth, &ra, &dec, &dist);
    const double ut = (jdUT - 0.5 - std::floor(jdUT - 0.5)) * 24.0;
    double e = std::fmod(apparentSiderealTime(jdUT) - ra + 12.0 - ut, 24.0);
    if (e >= 12.0) e -= 24.0;
    if (e < -12.0) e += 24.0;
    return e * 60.0;
}

SunPlace sunPlaceTT(double latitude, double longitude, double jdUT, double deltaT) {
    const double jdTT = jdUT + deltaT / 86400.0;
    return placeOf(sunAtTimeScales(latitude, longitude, jdTT, jdUT));
}

SunPlace sunPlaceCivil(double latitude, double longitude, int32_t year, int32_t month, int32_t day,
                       double hour, double zone, const Air &air) {
    double local = 0.0;
    juldat_(&year, &month, &day, &hour, &local);
    const double jd = local - zone / 24.0;
    return placeOf(sunAtTimeScalesInAir(latitude, longitude, jd, jd, air.pressure, air.temperature));
}

SunPlace sunPlaceTT(double latitude, double longitude, double jdUT, double deltaT, const Air &air) {
    const double jdTT = jdUT + deltaT / 86400.0;
    return placeOf(sunAtTimeScalesInAir(latitude, longitude, jdTT, jdUT, air.pressure, air.temperature));
}

}  // namespace zenqauv::analysis
