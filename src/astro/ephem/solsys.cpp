// solsys.cpp - positions and velocities of the Earth and the Sun.
//
// Given: a TDB Julian date, a body number (2..9: the Earth; any other: the
// Sun) and an origin (<= 0: solar-system barycentre; > 0: the Sun's centre).
// Returned: position (AU) and velocity (AU/day) on the mean equator and
// equinox of J2000.0, and an error code: 0, or 1 / 2 for a date before
// 2340000.5 / after 2560000.5 (then the vectors are not written).
//
// The Earth's heliocentric position is the Sun's geocentric one from the Sun
// series, negated and precessed to J2000.0; its velocity is the difference
// over +-0.1 day. The barycentre is placed from the four giant planets on
// circular orbits in the ecliptic of J2000.0, weighted by mass, and is reused
// while the date stays within 1e-6 day of the last barycentric request.
#include <cmath>
#include <limits>

#include "common/trig.h"
#include "astro/internal/caches.h"

#include "common/remainder.h"
#include "zenqauv/zenqauv.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kJ2000 = 2451545.0;
constexpr double kFirstDate = 2340000.5;
constexpr double kLastDate = 2560000.5;

struct GiantPlanet {
    double inverseMass;  // Sun / planet
    double longitude;    // mean longitude at J2000.0, radians
    double motion;       // radians per day
    double radius;       // AU
};
// Jupiter, Saturn, Uranus, Neptune: masses IAU 1976, mean elements at J2000.0.
constexpr GiantPlanet kGiants[] = {
    {1047.349, 0.60047, 0.001450138, 5.203363},
    {3497.898, 0.871693, 0.0005841727, 9.53707},
    {22903.0, 5.466933, 0.0002047497, 19.191264},
    {19412.2, 5.32116, 0.0001043891, 30.068963},
};
static_assert(sizeof(kGiants) / sizeof(kGiants[0]) == 4, "four giant planets");

// 0.0 (or less): not yet initialised; 1.0 after initialisation; then the date
// of the stored barycentre offset.
double storedDate = 0.0;
double sinObliquity = 0.0;
double cosObliquity = 0.0;
double totalMass = 0.0;
double offset[3];
double offsetVelocity[3];
double earth[3][3];
double elements[21];
double sunPlace[13];
// The date the Earth table belongs to (NaN: none yet).
double earthDate = std::numeric_limits<double>::quiet_NaN();

// Barycentre offsets of the last two dates computed, so that a light-time
// iteration going back and forth between two dates does not redo the four
// planets. A stored offset is the one the computation gives, bit for bit.
struct Barycentre {
    double date = std::numeric_limits<double>::quiet_NaN();
    double offset[3], velocity[3];
};
Barycentre recent[2];
int newest = 0;

// The barycentre's offset from the Sun and its velocity at a date, into the
// stored offset: from the two most recent dates when it is one of them,
// otherwise from the four planets.
void placeBarycentre(double date) {
    for (const Barycentre &b : recent) {
        if (b.date == date) {
            for (int j = 0; j < 3; ++j) {
                offset[j] = b.offset[j];
                offsetVelocity[j] = b.velocity[j];
            }
            return;
        }
    }
    for (int j = 0; j < 3; ++j) {
        offset[j] = 0.0;
        offsetVelocity[j] = 0.0;
    }
    for (const GiantPlanet &planet : kGiants) {
        const double l = zenqauv::remainderTwoPi(planet.longitude + planet.motion * (date - kJ2000));
        const double a = planet.radius;
        const double n = planet.motion;
        const double sl = zenqauv::sin(l);
        const double cl = zenqauv::cos(l);
        const double p[3] = {a * cl, a * sl * cosObliquity, a * sl * sinObliquity};
        const double v[3] = {-a * n * sl, a * n * cl * cosObliquity, a * n * cl * sinObliquity};
        const double weight = 1.0 / (planet.inverseMass * totalMass);
        for (int j = 0; j < 3; ++j) {
            offset[j] += weight * p[j];
            offsetVelocity[j] += weight * v[j];
        }
    }
    newest = 1 - newest;
    recent[newest].date = date;
    for (int j = 0; j < 3; ++j) {
        recent[newest].offset[j] = offset[j];
        recent[newest].velocity[j] = offsetVelocity[j];
    }
}

}  // namespace

extern "C" ZENQAUV_API void solsys_(const double *tjd, const int32_t *m, const int32_t *k,
                                    double pos[3], double vel[3], int32_t *err) {
    const double date = *tjd;
    const int32_t body = *m;
    const int32_t origin = *k;

    if (storedDate <= 0.0) {
        const double obliquity = 23.43929111 * kTwoPi / 360.0;
        sinObliquity = zenqauv::sin(obliquity);
        cosObliquity = zenqauv::cos(obliquity);
        totalMass = 1.0;
        for (const GiantPlanet &planet : kGiants) totalMass += 1.0 / planet.inverseMass;
        storedDate = 1.0;
    }

    *err = 0;
    if (date < kFirstDate) *err = 1;
    if (date > kLastDate) *err = 2;
    if (*err != 0) return;

    if (body >= 2 && body <= 9) {
        const double j2000 = kJ2000;
        // The barycentric and heliocentric requests of a place reduction ask
        // for the Earth at the same date. Its table is reused when evaluating
        // it again would change nothing: same date, and precession still
        // holding the rotation the last sample left (which evaluating would
        // rebuild, bit for bit, ending in the same state).
        const bool reuse = date == earthDate && zenqauv::precessionCached(date + 0.1, j2000);
        for (int i = 0; i < 3 && !reuse; ++i) {
            const double sample = date + static_cast<double>(i - 1) * 0.1;
            sun_(&sample, elements, sunPlace);
            preces_(&sample, &sunPlace[10], &j2000, pos);
            for (int j = 0; j < 3; ++j) earth[i][j] = -pos[j];
        }
        earthDate = date;
        for (int j = 0; j < 3; ++j) {
            pos[j] = earth[1][j];
            vel[j] = (earth[2][j] - earth[0][j]) / 0.2;
        }
    } else {
        for (int j = 0; j < 3; ++j) {
            pos[j] = 0.0;
            vel[j] = 0.0;
        }
    }

    if (origin > 0) return;

    if (!(std::fabs(date - storedDate) < 1e-6)) {
        placeBarycentre(date);
        storedDate = date;
    }

    for (int j = 0; j < 3; ++j) {
        pos[j] = pos[j] - offset[j];
        vel[j] = vel[j] - offsetVelocity[j];
    }
}
