// bench_wide.cpp - sunpos_ and uv_alg side by side: the shipped shared
// library of an earlier build (loaded from ZENQAUV_BENCH_BASELINE, the path
// of its libzenqauv.so, when set), this build's shared library, and this
// build's code with the sine and cosine runs forced to each lane width the
// machine offers.
//
//   ZENQAUV_BENCH_BASELINE=/path/to/old/libzenqauv.so taskset -c 3 \
//     ./build/release/bench/zenqauv-bench --benchmark_filter=BM_wide \
//     --benchmark_min_time=1 --benchmark_repetitions=7 \
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// The same two walks as the other benchmarks: one site (45 N, 7 E, zone 2)
// stepping 37 minutes and a bit through a year, and 4,096 random instants
// (1900 to 2099) at random places (latitude -70 to 70, the zone the
// longitude's nearest hour), seeded as there. Both shared libraries are
// loaded on their own (dlopen, RTLD_LOCAL), so each row calls exactly the
// code of its build; the width rows call the library's code linked into the
// benchmark, each width restored to the automatic choice afterwards. The
// Sun with delta-T: the earlier build's exported routines called one after
// the other (its analysis library's road), this build's exported routines
// the same way, and this build's own road (the analysis library's now).
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/delta_t.h"
#include "analysis/sun_place.h"
#include "bench/walks.h"
#include "common/trig.h"
#include "zenqauv/zenqauv.h"

namespace {

typedef void (*SunposFn)(const double *, const double *, const int32_t *, const int32_t *,
                         const int32_t *, const double *, const double *, const int32_t *, double *,
                         double *, double *, double *, double *);
typedef int32_t (*UvAlgFn)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           double, double, double, double, double, double, int32_t, int32_t,
                           int32_t, int32_t, int32_t, UVAlgResult *);

typedef void (*PlaceFn)(const double *, const int32_t *, const int32_t *, double *, double *, double *);
typedef void (*SidtimFn)(const double *, const double *, const int32_t *, double *);
typedef void (*ObserverFn)(const double *, const double *, const double *, const double *, double *,
                           double *, double *);
typedef void (*ZdazFn)(const double *, const double *, const double *, const double *, const double *,
                       const double *, const double *, const double *, const int32_t *, double *,
                       double *, double *, double *);

struct Entry {
    SunposFn sunpos = nullptr;
    UvAlgFn uvAlg = nullptr;
    // The exported routines of the Sun with delta-T, as the analysis
    // library called them one after the other before it had a road of its own.
    PlaceFn applan = nullptr;
    SidtimFn sidtim = nullptr;
    ObserverFn tpplan = nullptr;
    ZdazFn zdaz = nullptr;
};

Entry load(const char *path) {
    Entry e;
    void *h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        std::fprintf(stderr, "bench_wide: cannot load %s: %s\n", path, dlerror());
        return e;
    }
    e.sunpos = reinterpret_cast<SunposFn>(dlsym(h, "sunpos_"));
    e.uvAlg = reinterpret_cast<UvAlgFn>(dlsym(h, "uv_alg"));
    e.applan = reinterpret_cast<PlaceFn>(dlsym(h, "applan_"));
    e.sidtim = reinterpret_cast<SidtimFn>(dlsym(h, "sidtim_"));
    e.tpplan = reinterpret_cast<ObserverFn>(dlsym(h, "tpplan_"));
    e.zdaz = reinterpret_cast<ZdazFn>(dlsym(h, "zdaz_"));
    return e;
}

using bench::kLat;
using bench::kLon;
using bench::kZone;
using bench::randomInstants;
using YearStep = bench::Instant;
using Random = bench::RandomInstant;

void sunposYear(benchmark::State &state, SunposFn f) { bench::sunposYearWalk(state, f); }
void sunposRandom(benchmark::State &state, SunposFn f) { bench::sunposRandomWalk(state, f); }

void uvAlgYear(benchmark::State &state, UvAlgFn f) {
    YearStep t;
    UVAlgResult r;
    for (auto _ : state) {
        t.next();
        const int32_t hour = static_cast<int32_t>(t.hour);
        const int32_t minute = static_cast<int32_t>((t.hour - hour) * 60.0);
        f(2000, 800000, 5000, t.year, t.month, t.day, hour, minute, 0.0, 25.0, kLat, kLon, 0.0, kZone,
          30, 0, 0, 0, 0, &r);
        benchmark::DoNotOptimize(r.uvIndex);
    }
}

void uvAlgRandom(benchmark::State &state, UvAlgFn f) {
    const std::vector<Random> &w = randomInstants();
    size_t i = 0;
    UVAlgResult r;
    for (auto _ : state) {
        const Random &t = w[i];
        i = (i + 1) % w.size();
        f(2000, 800000, 5000, t.year, t.month, t.day, t.hour, t.minute, 0.0, 25.0, t.lat, t.lon, 0.0,
          t.zone, 30, 0, 0, 0, 0, &r);
        benchmark::DoNotOptimize(r.uvIndex);
    }
}

// The Sun with delta-T by a build's exported routines: the model's delta-T,
// the apparent place at TT, the sidereal time at UT, the topocentric place,
// the horizon without and with refraction (the road of the analysis library
// up to this release, bit for bit; the test SunRoad checks that the road of
// its own gives the same bits).
double exportedDeltaTRoad(const Entry &e, double lat, double lon, double jdUT) {
    const double jdTT = jdUT + zenqauv::analysis::deltaTSeconds(jdUT) / 86400.0;
    const int32_t sun = 0, earth = 3, on = 1, off = 0, apparent = 1;
    const double zero = 0.0;
    double ra, dec, dist, gast, zd, az, rr, dr;
    e.applan(&jdTT, &sun, &earth, &ra, &dec, &dist);
    e.sidtim(&jdUT, &zero, &apparent, &gast);
    e.tpplan(&gast, &lon, &lat, &zero, &ra, &dec, &dist);
    e.zdaz(&gast, &zero, &zero, &lon, &lat, &zero, &ra, &dec, &off, &zd, &az, &rr, &dr);
    const double geometric = 90.0 - zd;
    e.zdaz(&gast, &zero, &zero, &lon, &lat, &zero, &ra, &dec, &on, &zd, &az, &rr, &dr);
    return geometric + zd;
}

double ownDeltaTRoad(double lat, double lon, double jdUT) {
    const zenqauv::analysis::SunPlace p =
        zenqauv::analysis::sunPlaceTT(lat, lon, jdUT, zenqauv::analysis::deltaTSeconds(jdUT));
    return p.geometricElevation + p.elevation;
}

template <typename F>
void deltaTYear(benchmark::State &state, F road) {
    YearStep t;
    for (auto _ : state) {
        t.next();
        benchmark::DoNotOptimize(road(kLat, kLon, t.jd - kZone / 24.0));
    }
}

template <typename F>
void deltaTRandom(benchmark::State &state, F road) {
    const std::vector<Random> &w = randomInstants();
    size_t i = 0;
    for (auto _ : state) {
        const Random &t = w[i];
        i = (i + 1) % w.size();
        benchmark::DoNotOptimize(road(t.lat, t.lon, t.jdUT));
    }
}

void registerDeltaT(const std::string &label, Entry e) {
    if (e.applan == nullptr || e.sidtim == nullptr || e.tpplan == nullptr || e.zdaz == nullptr) return;
    const auto road = [e](double lat, double lon, double jdUT) { return exportedDeltaTRoad(e, lat, lon, jdUT); };
    benchmark::RegisterBenchmark(("BM_wide_delta_t_year/" + label).c_str(),
                                 [road](benchmark::State &s) { deltaTYear(s, road); });
    benchmark::RegisterBenchmark(("BM_wide_delta_t_random/" + label).c_str(),
                                 [road](benchmark::State &s) { deltaTRandom(s, road); });
}

// The four measurements of one build.
void registerAll(const std::string &label, Entry e) {
    if (e.sunpos == nullptr || e.uvAlg == nullptr) return;
    benchmark::RegisterBenchmark(("BM_wide_sunpos_year/" + label).c_str(),
                                 [e](benchmark::State &s) { sunposYear(s, e.sunpos); });
    benchmark::RegisterBenchmark(("BM_wide_sunpos_random/" + label).c_str(),
                                 [e](benchmark::State &s) { sunposRandom(s, e.sunpos); });
    benchmark::RegisterBenchmark(("BM_wide_uv_alg_year/" + label).c_str(),
                                 [e](benchmark::State &s) { uvAlgYear(s, e.uvAlg); });
    benchmark::RegisterBenchmark(("BM_wide_uv_alg_random/" + label).c_str(),
                                 [e](benchmark::State &s) { uvAlgRandom(s, e.uvAlg); });
}

// The runs themselves at one width: a nutation's 104 doubles, a Sun
// series' 48 floats and one step of four doubles, arguments as those.
void runs(benchmark::State &state, zenqauv::trig::RunWidth w) {
    const zenqauv::trig::RunWidth before = zenqauv::trig::runWidth();
    zenqauv::trig::forceRunWidth(w);
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> big(-200.0, 200.0), angle(-6.3, 6.3);
    double x[104], s[104], c[104];
    float xf[48], sf[48], cf[48];
    for (double &v : x) v = big(rng);
    for (float &v : xf) v = static_cast<float>(angle(rng));
    for (auto _ : state) {
        zenqauv::sincosRun(x, s, c, 104);
        zenqauv::sincosfRun(xf, sf, cf, 48);
        zenqauv::sincosRun(x, s, c, 4);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(sf);
        benchmark::ClobberMemory();
    }
    zenqauv::trig::forceRunWidth(before);
}

// The linked code at one width, forced for the timed loop only.
void registerWidth(zenqauv::trig::RunWidth w) {
    const zenqauv::trig::RunWidth automatic = zenqauv::trig::runWidth();
    if (!zenqauv::trig::forceRunWidth(w)) return;
    zenqauv::trig::forceRunWidth(automatic);
    const std::string label = std::string("now_") + zenqauv::trig::runWidthName(w);
    const auto wrap = [w](void (*body)(benchmark::State &)) {
        return [w, body](benchmark::State &s) {
            const zenqauv::trig::RunWidth before = zenqauv::trig::runWidth();
            zenqauv::trig::forceRunWidth(w);
            body(s);
            zenqauv::trig::forceRunWidth(before);
        };
    };
    benchmark::RegisterBenchmark(("BM_wide_sunpos_year/" + label).c_str(),
                                 wrap([](benchmark::State &s) { sunposYear(s, sunpos_); }));
    benchmark::RegisterBenchmark(("BM_wide_sunpos_random/" + label).c_str(),
                                 wrap([](benchmark::State &s) { sunposRandom(s, sunpos_); }));
    benchmark::RegisterBenchmark(("BM_wide_uv_alg_year/" + label).c_str(),
                                 wrap([](benchmark::State &s) { uvAlgYear(s, uv_alg); }));
    benchmark::RegisterBenchmark(("BM_wide_uv_alg_random/" + label).c_str(),
                                 wrap([](benchmark::State &s) { uvAlgRandom(s, uv_alg); }));
    benchmark::RegisterBenchmark(("BM_wide_runs_104d_48f_4d/" + label).c_str(),
                                 [w](benchmark::State &s) { runs(s, w); });
}

const bool kRegistered = [] {
    if (const char *base = std::getenv("ZENQAUV_BENCH_BASELINE")) {
        registerAll("before_so", load(base));
        registerDeltaT("before_so_exported", load(base));
    }
    registerDeltaT("now_so_exported", load(ZENQAUV_BENCH_LIBRARY));
    benchmark::RegisterBenchmark("BM_wide_delta_t_year/now_road",
                                 [](benchmark::State &s) { deltaTYear(s, ownDeltaTRoad); });
    benchmark::RegisterBenchmark("BM_wide_delta_t_random/now_road",
                                 [](benchmark::State &s) { deltaTRandom(s, ownDeltaTRoad); });
    registerAll("now_so", load(ZENQAUV_BENCH_LIBRARY));
    registerWidth(zenqauv::trig::RunWidth::kBase);
    registerWidth(zenqauv::trig::RunWidth::kAvx2);
    registerWidth(zenqauv::trig::RunWidth::kAvx512);
    return true;
}();

}  // namespace
