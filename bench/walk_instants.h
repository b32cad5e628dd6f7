// walk_instants.h - the instants of the two walks every Sun benchmark takes
// (one site stepping through a year, random instants at random places,
// seeded), without the benchmark library, so that tests can go over the
// very instants the benchmarks time.
#ifndef ZENQAUV_BENCH_WALK_INSTANTS_H
#define ZENQAUV_BENCH_WALK_INSTANTS_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "zenqauv/zenqauv.h"

namespace bench {

// A walk through instants: 37 minutes and a bit more each step, wrapping
// through one year, so that no two consecutive calls share a date.
struct Instant {
    int32_t year = 2024, month = 6, day = 15;
    double hour = 0.0;
    double jd = 2460476.5;
    void next() {
        hour += 0.6180339887;
        jd += 0.6180339887 / 24.0;
        if (hour >= 24.0) {
            hour -= 24.0;
            if (++day > 28) {
                day = 1;
                if (++month > 12) month = 1;
            }
        }
        if (jd > 2460841.5) jd -= 365.0;
    }
};

constexpr double kLat = 45.0, kLon = 7.0, kZone = 2.0;

// Random instants (UT, 1900 to 2100) and places (latitude -70 to 70, any
// longitude, the zone its nearest whole hour), drawn once with a fixed seed.
struct RandomInstant {
    int32_t year, month, day, hour, minute;
    double hours, lat, lon, zone;
    double jdUT;  // the Julian date of the UT instant
};
inline const std::vector<RandomInstant> &randomInstants() {
    static const std::vector<RandomInstant> table = [] {
        std::mt19937_64 rng(20261222);
        std::uniform_int_distribution<int32_t> year(1900, 2099), month(1, 12), day(1, 28),
            hour(0, 23), minute(0, 59);
        std::uniform_real_distribution<double> lat(-70.0, 70.0), lon(-180.0, 180.0);
        std::vector<RandomInstant> t(4096);
        for (RandomInstant &r : t) {
            r.year = year(rng);
            r.month = month(rng);
            r.day = day(rng);
            r.hour = hour(rng);
            r.minute = minute(rng);
            r.hours = r.hour + r.minute / 60.0;
            r.lat = lat(rng);
            r.lon = lon(rng);
            r.zone = std::round(r.lon / 15.0);
            double local;
            juldat_(&r.year, &r.month, &r.day, &r.hours, &local);
            r.jdUT = local - r.zone / 24.0;
        }
        return t;
    }();
    return table;
}

// Cycles through the random instants.
struct RandomWalk {
    size_t i = 0;
    const RandomInstant &next() {
        const std::vector<RandomInstant> &t = randomInstants();
        const RandomInstant &r = t[i];
        i = (i + 1) % t.size();
        return r;
    }
};

}  // namespace bench

#endif
