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

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/ephem/ephem_internal.h"
#include "astro/time/time_internal.h"
#include "common/remainder.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::kJ2000;
using zenqauv::kTwoPi;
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

// The barycentre's offset from the Sun and its velocity at a date: from the
// two most recent dates when it is one of them, otherwise from the four
// planets. A stored offset is the one the computation gives, bit for bit.
void placeBarycentre(zenqauv::BarycentreMemo &memo, double date, double offset[3],
                     double offsetVelocity[3]) {
    for (const zenqauv::BarycentreMemo::Entry &b : memo.recent) {
        if (b.stored && b.date == date) {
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
    // The four mean longitudes first, their sines and cosines in one run.
    double longitudes[4], sines[4], cosines[4];
    for (int i = 0; i < 4; ++i) {
        longitudes[i] = zenqauv::remainderTwoPi(kGiants[i].longitude + kGiants[i].motion * (date - kJ2000));
    }
    zenqauv::sincosRun(longitudes, sines, cosines, 4);
    for (int i = 0; i < 4; ++i) {
        const GiantPlanet &planet = kGiants[i];
        const double a = planet.radius;
        const double n = planet.motion;
        const double sl = sines[i];
        const double cl = cosines[i];
        const double p[3] = {a * cl, a * sl * memo.cosObliquity, a * sl * memo.sinObliquity};
        const double v[3] = {-a * n * sl, a * n * cl * memo.cosObliquity, a * n * cl * memo.sinObliquity};
        const double weight = memo.weights[i];
        for (int j = 0; j < 3; ++j) {
            offset[j] += weight * p[j];
            offsetVelocity[j] += weight * v[j];
        }
    }
    memo.newest = 1 - memo.newest;
    zenqauv::BarycentreMemo::Entry &entry = memo.recent[memo.newest];
    entry.date = date;
    entry.stored = true;
    for (int j = 0; j < 3; ++j) {
        entry.offset[j] = offset[j];
        entry.velocity[j] = offsetVelocity[j];
    }
}

}  // namespace

namespace zenqauv {

int32_t bodyVectors(double tdb, int32_t body, int32_t origin, double pos[3], double vel[3]) {
    const double date = tdb;

    BarycentreMemo &barycentres = gState.memos.barycentres;
    if (!barycentres.constantsReady) {
        const double obliquity = 23.43929111 * kTwoPi / 360.0;
        barycentres.sinObliquity = zenqauv::sin(obliquity);
        barycentres.cosObliquity = zenqauv::cos(obliquity);
        barycentres.totalMass = 1.0;
        for (const GiantPlanet &planet : kGiants) barycentres.totalMass += 1.0 / planet.inverseMass;
        // Each planet's share of the barycentre's offset: its mass over the
        // total, formed once.
        for (int i = 0; i < 4; ++i) barycentres.weights[i] = 1.0 / (kGiants[i].inverseMass * barycentres.totalMass);
        barycentres.constantsReady = true;
    }

    int32_t err = 0;
    if (date < kFirstDate) err = 1;
    if (date > kLastDate) err = 2;
    if (err != 0) return err;

    if (body >= 2 && body <= 9) {
        const double j2000 = kJ2000;
        // The barycentric and heliocentric requests of a place reduction ask
        // for the Earth at the same date. Its table is reused when evaluating
        // it again would change nothing: same date, and precession still
        // holding the rotation the last sample left (which evaluating would
        // rebuild, bit for bit, ending in the same state).
        EarthTableMemo &table = gState.memos.earthTable;
        const PrecessionCache &precession = gState.caches.precession;
        double (&earth)[3][3] = table.earth;
        const bool reuse = table.stored && table.date == date && precession.stored &&
                           precession.from == date + 0.1 && precession.to == j2000;
        if (!reuse) {
            // The three samples' series side by side, then precessed in turn
            // (their rotations built together).
            double samples[3], elements[3][21], sunPlace[3][13];
            for (int i = 0; i < 3; ++i) samples[i] = date + static_cast<double>(i - 1) * 0.1;
            sunSeriesThree(samples, elements, sunPlace);
            double mean[3][3], at2000[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) mean[i][j] = sunPlace[i][10 + j];
            }
            precessEach(3, samples, mean, j2000, at2000);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) earth[i][j] = -at2000[i][j];
            }
        }
        table.date = date;
        table.stored = true;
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

    if (origin > 0) return 0;

    BarycentreCache &barycentre = gState.caches.barycentre;
    if (!(barycentre.stored && std::fabs(date - barycentre.date) < 1e-6)) {
        placeBarycentre(barycentres, date, barycentre.offset, barycentre.velocity);
        barycentre.date = date;
        barycentre.stored = true;
    }

    for (int j = 0; j < 3; ++j) {
        pos[j] = pos[j] - barycentre.offset[j];
        vel[j] = vel[j] - barycentre.velocity[j];
    }
    return 0;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void solsys_(const double *tjd, const int32_t *m, const int32_t *k,
                                    double pos[3], double vel[3], int32_t *err) {
    const zenqauv::CallLock lock;
    *err = zenqauv::bodyVectors(*tjd, *m, *k, pos, vel);
}
