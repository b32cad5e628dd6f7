// walks.h - the two walks of instants every Sun benchmark takes, so that
// the rows of one run compare like with like: one site stepping through a
// year, and random instants at random places, seeded.
#ifndef ZENQAUV_BENCH_WALKS_H
#define ZENQAUV_BENCH_WALKS_H

#include <benchmark/benchmark.h>

#include "bench/walk_instants.h"

namespace bench {

// The two walks for a routine with sunpos_'s arguments (the library's
// own, the comparison build's, or one loaded from another build).
template <typename F>
void sunposYearWalk(benchmark::State &state, F sunpos) {
    Instant t;
    const int32_t refr = 1;
    double e, a, d, ra, dec;
    for (auto _ : state) {
        t.next();
        sunpos(&kLat, &kLon, &t.year, &t.month, &t.day, &t.hour, &kZone, &refr, &e, &a, &d, &ra, &dec);
        benchmark::DoNotOptimize(e);
    }
}

template <typename F>
void sunposRandomWalk(benchmark::State &state, F sunpos) {
    RandomWalk w;
    const int32_t refr = 1;
    double e, a, d, ra, dec;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        sunpos(&t.lat, &t.lon, &t.year, &t.month, &t.day, &t.hours, &t.zone, &refr, &e, &a, &d, &ra,
               &dec);
        benchmark::DoNotOptimize(e);
    }
}

}  // namespace bench

#endif
