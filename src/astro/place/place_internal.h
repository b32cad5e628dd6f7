// place_internal.h - the place reductions as plain C++ functions, for the
// Sun-elevation driver and for each other. The exported routines of
// astro/place are thin shims over these (angles_ and mpstar_ aside, which
// the reductions call as they are).
#ifndef ZENQAUV_ASTRO_PLACE_PLACE_INTERNAL_H
#define ZENQAUV_ASTRO_PLACE_PLACE_INTERNAL_H

#include <cstdint>

namespace zenqauv {

// Catalogue data of a star, in the units of vectrs_.
struct Catalogue {
    double ra;        // hours
    double dec;       // degrees
    double pmRa;      // seconds of time per Julian century
    double pmDec;     // seconds of arc per Julian century
    double parallax;  // seconds of arc
    double radVel;    // kilometres per second
};

// vectrs_, propmo_: a star's position (AU) and velocity (AU/day), and its
// linear motion between two dates (out may be pos).
void starVectors(const Catalogue &c, double pos[3], double vel[3]);
void properMotion(double jdFrom, const double pos[3], const double vel[3], double jdTo,
                  double out[3]);

// geocen_, aberat_, sunfld_: the shift to the observer (returning the light
// time in days), aberration and light deflection (out may be the input).
double shiftToObserver(const double pos1[3], const double pe[3], double pos2[3]);
void aberrate(const double pos1[3], const double ve[3], double tlight, double pos2[3]);
void deflect(const double pos1[3], const double pe[3], double pos2[3]);

// catran_: catalogue data carried from epoch date1 to date2.
Catalogue transformCatalogue(int32_t option, double date1, const Catalogue &in, double date2);

// Which corrections a place gets after light time, and so which routine
// pair (with its stored Earth) serves it.
enum class Place {
    Apparent,     // applan_/tpplan_, apstar_/tpstar_: to the true equator of date
    Virtual,      // vpplan_/lpplan_, vpstar_/lpstar_: deflection and aberration
    Astrometric,  // asplan_, asstar_: light time only
};

// A place: right ascension (hours), declination (degrees), distance (AU;
// stars have none). A failed place is exactly 0, 0, 0.
struct SkyPlace {
    double ra, dec, dist;
};

// The places of a solar-system body: the geocentric call of a pair, and its
// partner's call for an observer on the Earth (jdUt1 above 100 a UT1 date,
// otherwise sidereal hours). No observer call for Place::Astrometric.
SkyPlace geocentricBodyPlace(Place kind, double jdTT, int32_t bodyId, int32_t earthId);
SkyPlace observerBodyPlace(Place kind, double jdUt1, double glon, double glat, double height);
// The geocentric call for its partner alone: the pair's stored Earth, body
// and date and every cache exactly as geocentricBodyPlace leaves them (a
// failure included), without forming the geocentric place.
void loadBodyPair(Place kind, double jdTT, int32_t bodyId, int32_t earthId);

// The same for a star.
SkyPlace geocentricStarPlace(Place kind, double jdTT, int32_t earthId, const Catalogue &c);
SkyPlace observerStarPlace(Place kind, double jdUt1, double glon, double glat, double height);

}  // namespace zenqauv

#endif
