// engine_bench.cpp - speed of the library's main calls, of the libm work they
// cannot avoid, and of peers computing the same Sun position.
//
//   ./build/release/bench/zenqauv-bench --benchmark_min_time=1 \
//       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//
// Every iteration asks for a new instant (the caches of the library keep
// only the last date, so each call does the full work). Two walks: one site
// stepping through a year (consecutive instants 37 minutes apart, so the
// arguments of the series change little from call to call), and random
// instants over two centuries at random places (seeded, the same on every
// run), which is what a fleet of phones asks for. At the end a table gives
// each benchmark as nanoseconds per call and as a ratio to sunpos_.
#include <benchmark/benchmark.h>
#include <erfa.h>
#include <erfam.h>
#include <libnova/solar.h>
#include <libnova/transform.h>
#include <libnova/julian_day.h>
#include <libnova/precession.h>
#include <libnova/aberration.h>
#include <libnova/nutation.h>
#include <libnova/parallax.h>
#include <libnova/sidereal_time.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "analysis/delta_t.h"
#include "analysis/sun_place.h"
#include "bench/walks.h"
#include "common/trig.h"
#include "zenqauv/zenqauv.h"

namespace {

using namespace bench;

// The library's own, called directly.
const auto kOwnSunpos = [](auto... args) { sunpos_(args...); };

void BM_sunpos(benchmark::State &state) { sunposYearWalk(state, kOwnSunpos); }
BENCHMARK(BM_sunpos);

void BM_sunpos_random(benchmark::State &state) { sunposRandomWalk(state, kOwnSunpos); }
BENCHMARK(BM_sunpos_random);

// The delta-T road (zenqauv sun --delta-t auto, Python delta_t="auto"): the
// model's delta-T, then the Sun at TT and the Earth's rotation at UT, both
// places (refracted and geometric), on the same walks.
void BM_sun_delta_t(benchmark::State &state) {
    Instant t;
    for (auto _ : state) {
        t.next();
        const double jd = t.jd - kZone / 24.0;
        const double deltaT = zenqauv::analysis::deltaTSeconds(jd);
        benchmark::DoNotOptimize(zenqauv::analysis::sunPlaceTT(kLat, kLon, jd, deltaT).elevation);
    }
}
BENCHMARK(BM_sun_delta_t);

void BM_sun_delta_t_random(benchmark::State &state) {
    RandomWalk w;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        const double deltaT = zenqauv::analysis::deltaTSeconds(t.jdUT);
        benchmark::DoNotOptimize(zenqauv::analysis::sunPlaceTT(t.lat, t.lon, t.jdUT, deltaT).elevation);
    }
}
BENCHMARK(BM_sun_delta_t_random);

void uvAlg(benchmark::State &state, double zone) {
    Instant t;
    UVAlgResult r;
    for (auto _ : state) {
        t.next();
        const int32_t hour = static_cast<int32_t>(t.hour);
        const int32_t minute = static_cast<int32_t>((t.hour - hour) * 60.0);
        uv_alg(2000, 800000, 5000, t.year, t.month, t.day, hour, minute, 0.0, 25.0, kLat, kLon, 0.0,
               zone, 30, 0, 0, 0, 0, &r);
        benchmark::DoNotOptimize(r.uvIndex);
    }
}
void BM_uv_alg_whole_tenth_zone(benchmark::State &state) { uvAlg(state, 2.0); }
void BM_uv_alg_fractional_zone(benchmark::State &state) { uvAlg(state, 1.75); }
BENCHMARK(BM_uv_alg_whole_tenth_zone);
BENCHMARK(BM_uv_alg_fractional_zone);

void BM_uv_alg_random(benchmark::State &state) {
    RandomWalk w;
    UVAlgResult r;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        uv_alg(2000, 800000, 5000, t.year, t.month, t.day, t.hour, t.minute, 0.0, 25.0, t.lat, t.lon,
               0.0, t.zone, 30, 0, 0, 0, 0, &r);
        benchmark::DoNotOptimize(r.uvIndex);
    }
}
BENCHMARK(BM_uv_alg_random);

void BM_sun(benchmark::State &state) {
    Instant t;
    double el[21], rs[13];
    for (auto _ : state) {
        t.next();
        sun_(&t.jd, el, rs);
        benchmark::DoNotOptimize(rs[10]);
    }
}
BENCHMARK(BM_sun);

void BM_nod(benchmark::State &state) {
    Instant t;
    double dpsi, deps;
    for (auto _ : state) {
        t.next();
        const double c = (t.jd - 2451545.0) / 36525.0;
        nod_(&c, &dpsi, &deps);
        benchmark::DoNotOptimize(dpsi);
    }
}
BENCHMARK(BM_nod);

void BM_etilt(benchmark::State &state) {
    Instant t;
    double a, b, c, d, e;
    for (auto _ : state) {
        t.next();
        etilt_(&t.jd, &a, &b, &c, &d, &e);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_etilt);

void BM_applan_tpplan(benchmark::State &state) {
    Instant t;
    const int32_t sun = 0, earth = 3;
    const double ht = 0.0, gast = 6.5;
    double ra, dec, dist;
    for (auto _ : state) {
        t.next();
        applan_(&t.jd, &sun, &earth, &ra, &dec, &dist);
        tpplan_(&gast, &kLon, &kLat, &ht, &ra, &dec, &dist);
        benchmark::DoNotOptimize(ra);
    }
}
BENCHMARK(BM_applan_tpplan);

void BM_apstar(benchmark::State &state) {
    Instant t;
    const int32_t earth = 3;
    const double c[6] = {6.7524769, -16.7161167, -3.8005, -122.307, 0.37921, -5.5};
    double ra, dec;
    for (auto _ : state) {
        t.next();
        apstar_(&t.jd, &earth, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec);
        benchmark::DoNotOptimize(ra);
    }
}
BENCHMARK(BM_apstar);

void BM_apstar_random(benchmark::State &state) {
    RandomWalk w;
    const int32_t earth = 3;
    const double c[6] = {6.7524769, -16.7161167, -3.8005, -122.307, 0.37921, -5.5};
    double ra, dec;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        apstar_(&t.jdUT, &earth, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec);
        benchmark::DoNotOptimize(ra);
    }
}
BENCHMARK(BM_apstar_random);

// The floor: the trigonometric libm evaluations one sunpos_ at a new instant
// makes, timed alone on arguments of the same sizes. The counts were taken by
// counting the calls (an LD_PRELOAD wrapper of libm) over 1000 new instants,
// after the redundant work was removed: the Sun series at the three sample
// dates of the Earth (53 single-precision sine/cosine pairs and a few double
// sines each), the 106 terms of the nutation series once, the barycentre of
// the giant planets, precession, the rotations, the observer and the horizon
// (refraction adds a sine pair on two calls in three). Replaying the very
// arguments those calls received takes the same time as this loop, within
// a few per cent.
constexpr int kSinCosF = 159;  // sincosf
constexpr int kSinF = 12;      // sinf alone
constexpr int kSinCos = 158;   // sincos
constexpr int kSin = 10;       // sin alone
constexpr int kCos = 3;        // cos alone

// The calls of the floor loop, through the platform's libm or through the
// library's own trigonometry.
struct PlatformTrig {
    static float pairf(float x) { return sinf(x) + cosf(x); }
    static float sinf1(float x) { return sinf(x); }
    static double pair(double x) { return std::sin(x) + std::cos(x); }
    static double sin1(double x) { return std::sin(x); }
    static double cos1(double x) { return std::cos(x); }
};
struct OwnTrig {
    static float pairf(float x) {
        float s, c;
        zenqauv::sincosf(x, s, c);
        return s + c;
    }
    static float sinf1(float x) { return zenqauv::sinf(x); }
    static double pair(double x) {
        double s, c;
        zenqauv::sincos(x, s, c);
        return s + c;
    }
    static double sin1(double x) { return zenqauv::sin(x); }
    static double cos1(double x) { return zenqauv::cos(x); }
};

// The same counts and argument sizes for either.
template <typename Trig>
void trigFloor(benchmark::State &state) {
    double x = 0.1;
    float xf = 0.1f;
    for (auto _ : state) {
        double acc = 0.0;
        float accf = 0.0f;
        for (int i = 0; i < kSinCosF; ++i) {
            xf += 0.7071f;
            if (xf > 6.0f) xf -= 12.0f;
            accf += Trig::pairf(xf);
        }
        for (int i = 0; i < kSinF; ++i) accf += Trig::sinf1(xf + static_cast<float>(i));
        for (int i = 0; i < kSinCos; ++i) {
            x += 0.61803398;
            if (x > 40.0) x -= 80.0;
            acc += Trig::pair(x);
        }
        for (int i = 0; i < kSin; ++i) acc += Trig::sin1(x + i);
        for (int i = 0; i < kCos; ++i) acc += Trig::cos1(x - i);
        benchmark::DoNotOptimize(acc);
        benchmark::DoNotOptimize(accf);
    }
}

void BM_libm_floor(benchmark::State &state) { trigFloor<PlatformTrig>(state); }
BENCHMARK(BM_libm_floor);

// The same floor for the library's own trigonometry, through
// zenqauv::sincosf, sinf, sincos, sin and cos.
void BM_trig_floor(benchmark::State &state) { trigFloor<OwnTrig>(state); }
BENCHMARK(BM_trig_floor);

#ifdef ZENQAUV_PLATFORM_TRIG_LIBRARY
// sunpos_ of the comparison build, which takes its sines and cosines from the
// platform's libm, on the same walks of instants as BM_sunpos and
// BM_sunpos_random.
typedef void Sunpos(const double *, const double *, const int32_t *, const int32_t *, const int32_t *,
                    const double *, const double *, const int32_t *, double *, double *, double *,
                    double *, double *);
Sunpos *platformSunpos() {
    static Sunpos *const platform = [] {
        void *h = dlopen(ZENQAUV_PLATFORM_TRIG_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        return h != nullptr ? reinterpret_cast<Sunpos *>(dlsym(h, "sunpos_")) : nullptr;
    }();
    return platform;
}

void BM_sunpos_platform_libm(benchmark::State &state) {
    Sunpos *const platform = platformSunpos();
    if (platform == nullptr) {
        state.SkipWithError("comparison build not loadable");
        return;
    }
    sunposYearWalk(state, platform);
}
BENCHMARK(BM_sunpos_platform_libm);

void BM_sunpos_random_platform_libm(benchmark::State &state) {
    Sunpos *const platform = platformSunpos();
    if (platform == nullptr) {
        state.SkipWithError("comparison build not loadable");
        return;
    }
    sunposRandomWalk(state, platform);
}
BENCHMARK(BM_sunpos_random_platform_libm);
#endif

// ERFA's rigorous chain for the Sun's observed place: the Earth from epv00,
// the astrometry parameters (apco13: IAU 2006/2000A, Earth rotation angle,
// refraction constants), aberration for the Sun's natural direction, and
// CIRS to observed (atioq).
double erfaSun(double utc, double lon, double lat) {
    eraASTROM astrom;
    double eo;
    eraApco13(utc, 0.0, 0.0, lon * ERFA_DD2R, lat * ERFA_DD2R, 0.0, 0.0, 0.0, 1010.0, 10.0, 0.5,
              0.55, &astrom, &eo);
    double pvh[2][3], pvb[2][3];
    eraEpv00(utc + 69.184 / 86400.0, 0.0, pvh, pvb);
    double q[3], dist, p[3], ci[3], ri, di;
    for (int i = 0; i < 3; ++i) q[i] = -pvh[0][i];
    eraPn(q, &dist, q);
    eraAb(q, astrom.v, astrom.em, astrom.bm1, p);
    eraRxp(astrom.bpn, p, ci);
    eraC2s(ci, &ri, &di);
    double aob, zob, hob, dob, rob;
    eraAtioq(eraAnp(ri), di, &astrom, &aob, &zob, &hob, &dob, &rob);
    return zob;
}

void BM_erfa_sun(benchmark::State &state) {
    Instant t;
    for (auto _ : state) {
        t.next();
        benchmark::DoNotOptimize(erfaSun(t.jd - kZone / 24.0, kLon, kLat));
    }
}
BENCHMARK(BM_erfa_sun);

void BM_erfa_sun_random(benchmark::State &state) {
    RandomWalk w;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        benchmark::DoNotOptimize(erfaSun(t.jdUT, t.lon, t.lat));
    }
}
BENCHMARK(BM_erfa_sun_random);

// libnova through its own chain, with the Sun at TT = UT + delta-T (its
// VSOP87 theory wants dynamical time) and the Earth's rotation at UT: the
// geometric Sun of ln_get_solar_geom_coords, which is referred to the
// ecliptic and equinox of J2000.0 (FK5; checked against ERFA: its longitude
// is the J2000.0 one to 0.02" in 1900, 2000 and 2100), turned to the J2000.0
// equator by the mean obliquity of J2000.0 (84381.448"); aberration
// (ln_get_equ_aber) and precession to the date (ln_get_equ_prec); the
// nutation of ln_get_nutation applied in right ascension and declination
// (Meeus, Astronomical Algorithms, 23.1: ln_get_apparent_posn, measured the
// same way, does aberration and precession only, 19.5" off for the Sun); the
// parallax for the observer at the Sun's distance; and the horizon from the
// apparent sidereal time. (ln_get_solar_equ_coords instead adds the
// nutation of date and the aberration to the J2000.0 longitude and turns the
// result by the obliquity of date, two frames some 50" a century apart; and
// ln_get_hrz_from_equ takes the mean sidereal time.)
ln_hrz_posn libnovaHorizon(double jdUT, double deltaT, double lon, double lat) {
    const double jdTT = jdUT + deltaT / 86400.0;
    const double rad = M_PI / 180.0;
    ln_helio_posn sun;
    ln_get_solar_geom_coords(jdTT, &sun);
    const double eps0 = 84381.448 / 3600.0 * rad;
    const double l = sun.L * rad, b = sun.B * rad;
    const double x = std::cos(b) * std::cos(l), ye = std::cos(b) * std::sin(l), ze = std::sin(b);
    const double y = ye * std::cos(eps0) - ze * std::sin(eps0), z = ye * std::sin(eps0) + ze * std::cos(eps0);
    ln_equ_posn j2000{std::fmod(std::atan2(y, x) / rad + 360.0, 360.0), std::atan2(z, std::hypot(x, y)) / rad};
    ln_equ_posn aberrated, mean;
    ln_get_equ_aber(&j2000, jdTT, &aberrated);
    ln_get_equ_prec(&aberrated, jdTT, &mean);
    ln_nutation n;
    ln_get_nutation(jdTT, &n);
    const double e = (n.ecliptic + n.obliquity) * rad, a = mean.ra * rad, d = mean.dec * rad;
    ln_equ_posn apparent{
        mean.ra + (std::cos(e) + std::sin(e) * std::sin(a) * std::tan(d)) * n.longitude -
            std::cos(a) * std::tan(d) * n.obliquity,
        mean.dec + std::sin(e) * std::cos(a) * n.longitude + std::sin(a) * n.obliquity};
    ln_lnlat_posn observer{lon, lat};
    ln_equ_posn parallax;
    ln_get_parallax(&apparent, sun.R, &observer, 0.0, jdUT, &parallax);
    ln_equ_posn topocentric{apparent.ra + parallax.ra, apparent.dec + parallax.dec};
    ln_hrz_posn hrz;
    ln_get_hrz_from_equ_sidereal_time(&topocentric, &observer, ln_get_apparent_sidereal_time(jdUT), &hrz);
    return hrz;
}

double libnovaSun(double jdUT, double lon, double lat) {
    return libnovaHorizon(jdUT, zenqauv::analysis::deltaTSeconds(jdUT), lon, lat).alt;
}

void BM_libnova_sun(benchmark::State &state) {
    Instant t;
    for (auto _ : state) {
        t.next();
        benchmark::DoNotOptimize(libnovaSun(t.jd - kZone / 24.0, kLon, kLat));
    }
}
BENCHMARK(BM_libnova_sun);

void BM_libnova_sun_random(benchmark::State &state) {
    RandomWalk w;
    for (auto _ : state) {
        const RandomInstant &t = w.next();
        benchmark::DoNotOptimize(libnovaSun(t.jdUT, t.lon, t.lat));
    }
}
BENCHMARK(BM_libnova_sun_random);

// The accuracy of each peer beside its speed: over the random instants, the
// largest difference of the geometric (unrefracted) elevation from ERFA's
// chain with TT = UT + delta-T (Espenak and Meeus), in arcseconds. sunpos_
// takes the local civil time as TT and UT alike, by design; libnova gets the
// UT Julian date, as its benchmark rows do.
double erfaGeometricElevation(double jdUT, double deltaT, double lon, double lat) {
    eraASTROM astrom;
    double eo;
    eraApco13(jdUT, 0.0, 0.0, lon * ERFA_DD2R, lat * ERFA_DD2R, 0.0, 0.0, 0.0, 0.0, 10.0, 0.5,
              0.55, &astrom, &eo);
    // The observer's place relative to the Earth's centre, as the context
    // holds it (its heliocentric place less the Earth's at the context's own
    // TT), put on the Earth's heliocentric place at TT = UT + delta-T: the
    // Sun's topocentric place, parallax included as sunpos_ has it.
    double tai1, tai2, tt1, tt2, pvh[2][3], pvb[2][3], context[2][3];
    eraUtctai(jdUT, 0.0, &tai1, &tai2);
    eraTaitt(tai1, tai2, &tt1, &tt2);
    eraEpv00(tt1, tt2, context, pvb);
    eraEpv00(jdUT + deltaT / 86400.0, 0.0, pvh, pvb);
    double q[3], dist, p[3], ci[3], ri, di;
    for (int i = 0; i < 3; ++i) q[i] = -(pvh[0][i] + astrom.eh[i] * astrom.em - context[0][i]);
    eraPn(q, &dist, q);
    eraAb(q, astrom.v, dist, astrom.bm1, p);
    eraRxp(astrom.bpn, p, ci);
    eraC2s(ci, &ri, &di);
    double aob, zob, hob, dob, rob;
    eraAtioq(eraAnp(ri), di, &astrom, &aob, &zob, &hob, &dob, &rob);
    return 90.0 - zob * ERFA_DR2D;
}

void printAccuracy() {
    double worstOwn = 0.0, worstRoad = 0.0, worstNova = 0.0;
    for (const RandomInstant &t : randomInstants()) {
        const double deltaT = zenqauv::analysis::deltaTSeconds(t.jdUT);
        const double reference = erfaGeometricElevation(t.jdUT, deltaT, t.lon, t.lat);
        const int32_t refr = 0;
        double e, a, d, ra, dec;
        sunpos_(&t.lat, &t.lon, &t.year, &t.month, &t.day, &t.hours, &t.zone, &refr, &e, &a, &d, &ra, &dec);
        worstOwn = std::max(worstOwn, std::fabs(e - reference) * 3600.0);
        const double road = zenqauv::analysis::sunPlaceTT(t.lat, t.lon, t.jdUT, deltaT).geometricElevation;
        worstRoad = std::max(worstRoad, std::fabs(road - reference) * 3600.0);
        worstNova = std::max(worstNova, std::fabs(libnovaHorizon(t.jdUT, deltaT, t.lon, t.lat).alt - reference) * 3600.0);
    }
    std::printf("Worst geometric elevation against ERFA with delta-T, %zu random instants 1900-2100:\n"
                "  sunpos_ %.2f arcsec (UT taken as TT)   the delta-T road %.2f arcsec\n"
                "  libnova %.2f arcsec (its own chain, delta-T)   ERFA chain: the reference\n\n",
                randomInstants().size(), worstOwn, worstRoad, worstNova);
}

// Console output as usual, then the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        // One figure per benchmark: the median when repetitions are asked
        // for, otherwise the single run.
        for (const Run &r : runs) {
            const std::string name = r.run_name.str();
            const double ns = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = ns;
            } else if (r.run_type == Run::RT_Iteration && !medians_.count(name)) {
                times_[name] = ns;
            }
            if (r.run_type == Run::RT_Aggregate) medians_.insert(name);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Like for like: a benchmark over random instants is divided by
        // sunpos_ over random instants, one over the year walk by sunpos_ on
        // the year walk.
        const auto baseOf = [this](const std::string &name) {
            const char *base = name.find("_random") != std::string::npos ? "BM_sunpos_random" : "BM_sunpos";
            return times_.count(base) ? times_[base] : 0.0;
        };
        std::printf("\n%-32s %12s %16s %s\n", "benchmark", "ns per call", "ratio to sunpos_", "(same walk)");
        for (const auto &[name, ns] : times_) {
            const double base = baseOf(name);
            std::printf("%-32s %12.0f %16.3f\n", name.c_str(), ns, base > 0 ? ns / base : 0.0);
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    printAccuracy();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
