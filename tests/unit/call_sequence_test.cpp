// Seeded random sequences of legal calls to every exported routine, with
// dates drawn from a small pool so that calls meet at the same date, and
// measurements in between. Each call's result is compared with the same call
// made in a just-reset library (after the calls it legally depends on: the
// partner of an observer routine, the run state of a measurement).
//
// A routine that reads no kept state must agree bit for bit. One whose road
// passes a tolerance-keyed cache may differ in its last bits: a stored
// rotation applied transposed instead of built for the reversed epochs, and
// above all the fundamental arguments, which funarg_ serves for any T within
// 1e-12 century. A place reduction leaves them at the TDB date and a later
// sidereal time at the TT date (up to 1.7 ms, 5e-13 century, away) is given
// those, or not, depending on what came between. That reaches the Sun's
// place at up to 2e-12 of its value (1.6e-12 seen over these seeds), so such
// results agree to 1e-11 of their value; the nutation figures themselves
// (funarg_, nod_, etilt_), which carry the argument shift undiluted (up to
// 4e-9 of the value seen), to 1e-8. The 32-bit figures of a measurement agree
// to 1e-6, a few float roundings (over these seeds they agree exactly). The
// pole offsets and the atmosphere stay at their defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

// Each step of the test draws one Call through randomCall, which takes its arguments from a
// Generator and packs them by value into a closure, so the same call can run again without new
// draws. The test runs it in the live library, copies zenqauv::gState aside, resets the library,
// puts back the run state, replays the partner call if an observer routine needs one, and runs the
// closure again. The live state is then restored, so the sequence goes on as if the second run had
// not happened. The Agreement of the call tells bound how far its outputs may differ.
enum class Agreement {
    Exact,      // no kept state on the road
    Cached,     // a tolerance-keyed cache may serve: 1e-11 of the value
    Measured,   // a measurement: the Sun's figures as Cached, 32-bit ones to 1e-6
    Nutation,   // the fundamental arguments themselves: 1e-8 of the value
};

// All random draws are made before the closure is built. It must draw nothing itself: the test
// runs it twice, and may run it again much later as the partner of an observer call, always
// expecting the same arguments.
struct Call {
    std::string text;  // the call, for the failure message
    Agreement agreement;
    std::function<std::vector<double>()> run;
};

// The civil instants of the measurements; their Julian dates (zone applied)
// are the date pool of the astrometric calls.
struct Instant {
    int32_t year, month, day, hour, minute, second;
    double zone;
};
// The zone is the local offset in hours and is subtracted to reach universal time: the first entry
// is 10:00 at zone 10, so 0h, and the last is 11:15 at 5.75, so 5:30.
const Instant kInstants[] = {
    {2023, 2, 25, 10, 0, 0, 10.0},  // TT 2460000.5 as the place routines see it
    {2000, 1, 1, 12, 0, 0, 0.0},    // J2000.0
    {2024, 6, 15, 13, 30, 45, 2.0},
    {2023, 2, 25, 18, 0, 0, 0.0},
    {2019, 9, 1, 11, 15, 0, 5.75},  // an offset between tenths: two Sun places
};
constexpr int kInstantCount = sizeof(kInstants) / sizeof(kInstants[0]);

// The observer routines and terra_ take longitude before latitude, while sunpos_ and the two
// measurement routines take latitude first. The measurements pass 0 as height, so ht matters to
// the astrometric calls alone.
struct Site {
    double lat, lon, ht;
};
const Site kSites[] = {{45.0, 7.0, 0.0}, {-27.5, 153.0, 0.0}, {-33.4, -70.6, 1500.0}};

// The fields stand in the order in which apstar_, vectrs_ and catran_ take them, with ra in hours
// and dec in degrees.
struct Star {
    double ra, dec, pmra, pmdec, px, rv;
};
const Star kStars[] = {
    {6.7524769, -16.7161167, -3.847, -121.22, 0.37921, -5.5},
    {18.6156, 38.7837, 1.726, 28.75, 0.130, -13.9},
};

// The seed fixes the whole sequence, so a failure can be repeated from the seed and step in its
// message. This holds for one standard library: the engine's output is fixed by the C++ standard,
// but the way uniform_int_distribution uses it is not. Adding, removing or reordering a draw
// changes all the calls that follow it.
class Generator {
public:
    explicit Generator(uint64_t seed) : rng_(seed) {
        for (const Instant &in : kInstants) {
            const double hours = in.hour + (in.minute + in.second / 60.0) / 60.0;
            double local;
            juldat_(&in.year, &in.month, &in.day, &hours, &local);
            // For the instant of 2024-06-15 at 13:30:45, hours is 13.5125 and the zone is 2, so
            // the date stored is 2460476.5 + 11.5125/24 = 2460476.9796875.
            dates_.push_back(local - in.zone / 24.0);
        }
        dates_.push_back(2440000.5);
        dates_.push_back(2600000.5);  // beyond the ephemeris: the places fail
    }

    // Gives 0 to n - 1 with equal chance, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <typename T, size_t N>
    const T &from(const T (&a)[N]) {
        // The array length is deduced from the argument. The result refers into that array, so
        // callers copy the element before a local array goes out of scope.
        return a[pick(static_cast<int>(N))];
    }
    // With seven dates in the pool, calls soon meet at a date used before, which is what makes a
    // kept value from an earlier call come into play.
    double date() { return dates_[pick(static_cast<int>(dates_.size()))]; }
    // A first argument of an observer routine: a UT1 date, or sidereal hours.
    double ut1OrHours() {
        // The second value is the first plus a full turn of 24 hours, so hours beyond one day are
        // drawn too.
        const double hours[] = {6.5, 30.5};
        // About one draw in three gives hours and the rest give a date.
        return pick(3) == 0 ? from(hours) : date();
    }
    // Julian centuries from J2000.0: the date 2460000.5 gives 8455.5 / 36525, about 0.2315, and
    // the J2000.0 instant gives 0.
    double centuries() { return (date() - 2451545.0) / 36525.0; }

private:
    std::mt19937_64 rng_;
    std::vector<double> dates_;
};

// The place pairs, by which routine's last call the observer routine serves.
enum Pair { kApparentBody, kVirtualBody, kApparentStar, kVirtualStar, kPairs };

// Names the vector type for a braced list of outputs. An empty list stands for a call that returns
// nothing to compare.
std::vector<double> of(std::initializer_list<double> v) { return v; }

// Reads 13 values in a row starting at uvLevelWeighted, so it relies on their layout in
// UVAlgResult, and puts the return code last, at index 13. The function bound picks tolerances by
// these positions, so a field added or moved there must be followed here and in bound.
std::vector<double> measurement(const UVAlgResult &r, int32_t rc) {
    std::vector<double> out(&r.uvLevelWeighted, &r.uvLevelWeighted + 13);
    out.push_back(rc);
    return out;
}

// One random call. pairSetter receives the pair whose geocentric state the
// call sets (kPairs: none); observerOf the pair an observer call reads.
Call randomCall(Generator &g, Pair &pairSetter, Pair &observerOf) {
    // kPairs serves as "none" for both outputs, so a case that says nothing more is neither stored
    // as a partner nor given one.
    pairSetter = kPairs;
    observerOf = kPairs;
    char text[256];
    // Kinds 0 to 42 have their own case and 43 falls to the default, so a new case needs this
    // count raised or it is never drawn. Routines that share a block get one kind each, which
    // keeps their chances equal; the measurements have three.
    const int kind = g.pick(44);
    switch (kind) {
    case 0:
    case 1:
    case 2: {
        const Instant in = g.from(kInstants);
        const Site s = g.from(kSites);
        const int32_t counts[][3] = {{2000, 800000, 5000}, {9000, 300000, 20000}, {500, 900000, 100}};
        const int c = g.pick(3);
        const int32_t normalize = g.pick(2);
        // Kind 0 is uv_alg at 25 degrees, kind 1 runUVAlgorithm at 25 and kind 2 uv_alg at 40, so
        // the temperature changes from call to call within a sequence.
        const double temperature = kind == 2 ? 40.0 : 25.0;
        const bool viaAlg = kind != 1;
        std::snprintf(text, sizeof text, "%s %d-%d-%d %d:%d:%d zone %g at %g %g counts %d",
                      viaAlg ? "uv_alg" : "runUVAlgorithm", in.year, in.month, in.day, in.hour,
                      in.minute, in.second, in.zone, s.lat, s.lon, c);
        // A measurement reduces the Sun's place on its way and so replaces the geocentric state
        // that tpplan_ reads. Without this line a later tpplan_ would be compared against the
        // state of an older partner.
        pairSetter = kApparentBody;
        return {text, Agreement::Measured, [=] {
                    // Zeroed so that a field left unwritten holds the same value in both runs.
                    UVAlgResult r{};
                    const int32_t rc =
                        viaAlg ? uv_alg(counts[c][0], counts[c][1], counts[c][2], in.year, in.month,
                                        in.day, in.hour, in.minute, 0.0, temperature, s.lat, s.lon,
                                        0.0, in.zone, in.second, 0, normalize, 0, 0, &r)
                               : runUVAlgorithm(counts[c][0], counts[c][1], counts[c][2], in.year,
                                                in.month, in.day, in.hour, in.minute, temperature,
                                                s.lat, s.lon, 0.0, in.zone, in.second, 0, normalize,
                                                &r);
                    return measurement(r, rc);
                }};
    }
    case 3: {
        const Instant in = g.from(kInstants);
        const Site s = g.from(kSites);
        const int32_t refr = g.pick(2);
        std::snprintf(text, sizeof text, "sunpos_ %d-%d-%d zone %g refr %d", in.year, in.month,
                      in.day, in.zone, refr);
        // Like a measurement, this call leaves a geocentric state of its own for tpplan_.
        pairSetter = kApparentBody;
        return {text, Agreement::Cached, [=] {
                    const double hours = in.hour + (in.minute + in.second / 60.0) / 60.0;
                    double e, a, d, r, de;
                    sunpos_(&s.lat, &s.lon, &in.year, &in.month, &in.day, &hours, &in.zone, &refr,
                            &e, &a, &d, &r, &de);
                    return of({e, a, d, r, de});
                }};
    }
    case 4:
    case 5:
    case 6: {
        using F = void (*)(const double *, const int32_t *, const int32_t *, double *, double *,
                           double *);
        const F fs[] = {applan_, vpplan_, asplan_};
        const char *names[] = {"applan_", "vpplan_", "asplan_"};
        const int i = kind - 4;
        const double t = g.date();
        // The two lists share the numbers 3 and 10, so a draw can ask for a body as seen from
        // itself. The test asks just that both runs give the same answer, and a NaN in both counts
        // as the same.
        const int32_t bodies[] = {0, 3, 10}, observers[] = {3, 10, 4};
        const int32_t l = g.from(bodies), n = g.from(observers);
        std::snprintf(text, sizeof text, "%s(%.9f, %d, %d)", names[i], t, l, n);
        // asplan_ sets neither pair: after it, an observer call is still checked against the last
        // applan_, vpplan_, sunpos_ or measurement that set its pair.
        if (i == 0) pairSetter = kApparentBody;
        if (i == 1) pairSetter = kVirtualBody;
        const F f = fs[i];
        return {text, Agreement::Cached, [=] {
                    double ra, dec, dist;
                    f(&t, &l, &n, &ra, &dec, &dist);
                    return of({ra, dec, dist});
                }};
    }
    case 7:
    case 8: {
        using F = void (*)(const double *, const double *, const double *, const double *, double *,
                           double *, double *);
        const F f = kind == 7 ? tpplan_ : lpplan_;
        const double u = g.ut1OrHours();
        const Site s = g.from(kSites);
        std::snprintf(text, sizeof text, "%s(%.9f, %g, %g)", kind == 7 ? "tpplan_" : "lpplan_", u,
                      s.lon, s.lat);
        // The result depends on a geocentric state left by an earlier call, not on the arguments
        // alone. For example, after applan_, some star calls and then tpplan_, the fresh library
        // runs that applan_ again before its tpplan_. If the sequence has set no such state yet,
        // nothing is replayed.
        observerOf = kind == 7 ? kApparentBody : kVirtualBody;
        return {text, Agreement::Cached, [=] {
                    double ra, dec, dist;
                    f(&u, &s.lon, &s.lat, &s.ht, &ra, &dec, &dist);
                    return of({ra, dec, dist});
                }};
    }
    case 9:
    case 10:
    case 11: {
        using F = void (*)(const double *, const int32_t *, const double *, const double *,
                           const double *, const double *, const double *, const double *, double *,
                           double *);
        const F fs[] = {apstar_, vpstar_, asstar_};
        const char *names[] = {"apstar_", "vpstar_", "asstar_"};
        const int i = kind - 9;
        const double t = g.date();
        const int32_t observers[] = {3, 10, 4};
        const int32_t n = g.from(observers);
        const Star st = g.from(kStars);
        std::snprintf(text, sizeof text, "%s(%.9f, %d, star %g)", names[i], t, n, st.ra);
        // Star and body places are kept as separate pairs, so a body call between apstar_ and
        // tpstar_ must not disturb the star state. A mix-up in the library would show here as a
        // difference from the fresh run.
        if (i == 0) pairSetter = kApparentStar;
        if (i == 1) pairSetter = kVirtualStar;
        const F f = fs[i];
        return {text, Agreement::Cached, [=] {
                    double ra, dec;
                    f(&t, &n, &st.ra, &st.dec, &st.pmra, &st.pmdec, &st.px, &st.rv, &ra, &dec);
                    return of({ra, dec});
                }};
    }
    case 12:
    case 13: {
        using F = void (*)(const double *, const double *, const double *, const double *, double *,
                           double *);
        const F f = kind == 12 ? tpstar_ : lpstar_;
        const double u = g.ut1OrHours();
        const Site s = g.from(kSites);
        std::snprintf(text, sizeof text, "%s(%.9f, %g, %g)", kind == 12 ? "tpstar_" : "lpstar_", u,
                      s.lon, s.lat);
        // Works as for the bodies: tpstar_ reads what apstar_ or mpstar_ left, and lpstar_ what
        // vpstar_ left.
        observerOf = kind == 12 ? kApparentStar : kVirtualStar;
        return {text, Agreement::Cached, [=] {
                    double ra, dec;
                    f(&u, &s.lon, &s.lat, &s.ht, &ra, &dec);
                    return of({ra, dec});
                }};
    }
    case 14: {
        const double t = g.date();
        const Star st = g.from(kStars);
        const int32_t n = 3;
        std::snprintf(text, sizeof text, "mpstar_(%.9f, star %g)", t, st.ra);
        // mpstar_ sets the same state as apstar_, so whichever of the two ran last is the partner
        // of a following tpstar_.
        pairSetter = kApparentStar;
        return {text, Agreement::Cached, [=] {
                    double ra, dec;
                    mpstar_(&t, &n, &st.ra, &st.dec, &ra, &dec);
                    return of({ra, dec});
                }};
    }
    case 15: {
        const double t = g.date();
        std::snprintf(text, sizeof text, "times_(%.9f)", t);
        return {text, Agreement::Exact, [=] {
                    double tt, s;
                    times_(&t, &tt, &s);
                    return of({tt, s});
                }};
    }
    case 16: {
        const Instant in = g.from(kInstants);
        const double hours = in.hour + in.minute / 60.0;
        std::snprintf(text, sizeof text, "juldat_/caldat_ %d-%d-%d", in.year, in.month, in.day);
        return {text, Agreement::Exact, [=] {
                    double jd;
                    juldat_(&in.year, &in.month, &in.day, &hours, &jd);
                    int32_t y, m, d;
                    double h;
                    // Takes the date juldat_ has just produced, so both directions of the
                    // conversion are covered. The integers become doubles to fit the common list
                    // of outputs.
                    caldat_(&jd, &y, &m, &d, &h);
                    return of({jd, double(y), double(m), double(d), h});
                }};
    }
    case 17: {
        const double t = g.centuries();
        // Fifteen decimals, because the arguments are kept for T within 1e-12 century and the
        // failure message must show differences smaller than that.
        std::snprintf(text, sizeof text, "funarg_(%.15f)", t);
        return {text, Agreement::Nutation, [=] {
                    double a[5];
                    funarg_(&t, &a[0], &a[1], &a[2], &a[3], &a[4]);
                    return std::vector<double>(a, a + 5);
                }};
    }
    case 18: {
        const double t = g.centuries();
        std::snprintf(text, sizeof text, "nod_(%.15f)", t);
        return {text, Agreement::Nutation, [=] {
                    double p, e;
                    nod_(&t, &p, &e);
                    return of({p, e});
                }};
    }
    case 19: {
        const double t = g.date();
        std::snprintf(text, sizeof text, "etilt_(%.9f)", t);
        return {text, Agreement::Nutation, [=] {
                    double a[5];
                    etilt_(&t, &a[0], &a[1], &a[2], &a[3], &a[4]);
                    return std::vector<double>(a, a + 5);
                }};
    }
    case 20: {
        const double high = g.date(), lows[] = {0.0, 0.25};
        // The date goes in as two parts, so a low part of 0.25 moves the instant by a quarter of a
        // day while the high part stays a pool date.
        const double low = g.from(lows);
        const int32_t k = g.pick(2);
        std::snprintf(text, sizeof text, "sidtim_(%.9f, %g, %d)", high, low, k);
        return {text, Agreement::Cached, [=] {
                    double gst;
                    sidtim_(&high, &low, &k, &gst);
                    return of({gst});
                }};
    }
    case 21:
    case 22: {
        const double a = g.date(), b = kind == 21 ? 2451545.0 : g.date();
        // Both directions between the same two epochs turn up over time, which brings in the
        // stored rotation applied transposed. J2000.0 is itself in the pool, so the two epochs can
        // also be equal.
        const bool forward = g.pick(2) == 0;
        const double from = forward ? b : a, to = forward ? a : b;
        std::snprintf(text, sizeof text, "preces_(%.9f -> %.9f)", from, to);
        return {text, Agreement::Cached, [=] {
                    const double v[3] = {0.3, -0.5, 0.8};
                    double out[3];
                    preces_(&from, v, &to, out);
                    return of({out[0], out[1], out[2]});
                }};
    }
    case 23: {
        // The negated date has the same size as a pool date, so calls of both signs meet at one
        // date.
        const double t = g.date() * (g.pick(2) == 0 ? 1.0 : -1.0);
        std::snprintf(text, sizeof text, "nutate_(%.9f)", t);
        return {text, Agreement::Cached, [=] {
                    const double v[3] = {0.6, 0.0, -0.8};
                    double out[3];
                    nutate_(&t, v, out);
                    return of({out[0], out[1], out[2]});
                }};
    }
    case 24: {
        const double angles[] = {6.5, 13.25, 23.9};
        const double st = g.from(angles);
        std::snprintf(text, sizeof text, "spin_(%g)", st);
        return {text, Agreement::Cached, [=] {
                    const double v[3] = {0.6, 0.8, 0.1};
                    double out[3];
                    spin_(&st, v, out);
                    return of({out[0], out[1], out[2]});
                }};
    }
    case 25: {
        const double xs[] = {0.0, 0.3};
        const double x = g.from(xs), y = g.from(xs);
        std::snprintf(text, sizeof text, "wobble_(%g, %g)", x, y);
        return {text, Agreement::Exact, [=] {
                    const double v[3] = {0.6, 0.8, 0.1};
                    double out[3];
                    wobble_(&x, &y, v, out);
                    return of({out[0], out[1], out[2]});
                }};
    }
    case 26: {
        // One draw in three passes 0 in place of a date, so the call is tried both with and
        // without one.
        const double t = g.pick(3) == 0 ? 0.0 : g.date();
        const double gasts[] = {6.5, 13.25};
        const double gast = g.from(gasts), xs[] = {0.0, 0.3};
        const double x = g.from(xs), y = g.from(xs);
        std::snprintf(text, sizeof text, "pnsw_(%.9f, %g, %g, %g)", t, gast, x, y);
        return {text, Agreement::Cached, [=] {
                    const double v[3] = {0.6, 0.8, 0.1};
                    double out[3];
                    pnsw_(&t, &gast, &x, &y, v, out);
                    return of({out[0], out[1], out[2]});
                }};
    }
    case 27: {
        const Site s = g.from(kSites);
        const double st = g.ut1OrHours();
        std::snprintf(text, sizeof text, "terra_(%g, %g, %g)", s.lon, s.lat, st);
        return {text, Agreement::Exact, [=] {
                    double p[3], v[3];
                    terra_(&s.lon, &s.lat, &s.ht, &st, p, v);
                    return of({p[0], p[1], p[2], v[0], v[1], v[2]});
                }};
    }
    case 28: {
        const double t = g.date();
        std::snprintf(text, sizeof text, "sun_(%.9f)", t);
        return {text, Agreement::Exact, [=] {
                    // sun_ writes only some elements: the rest keep these.
                    double el[21] = {}, rs[13] = {};
                    sun_(&t, el, rs);
                    // All 34 values are compared, including the zeros that were never written.
                    std::vector<double> out(el, el + 21);
                    out.insert(out.end(), rs, rs + 13);
                    return out;
                }};
    }
    case 29:
    case 30: {
        const double t = g.date();
        const int32_t bodies[] = {3, 0, 10, 5};
        const int32_t m = g.from(bodies), k = g.pick(2);
        std::snprintf(text, sizeof text, "solsys_(%.9f, %d, %d)", t, m, k);
        return {text, Agreement::Cached, [=] {
                    // The outputs and the error code start from fixed values, so when the call
                    // fails, as for a date beyond the ephemeris, whatever it leaves unwritten
                    // still compares equal. The error code is compared as well, so both runs must
                    // fail in the same way.
                    double p[3] = {0, 0, 0}, v[3] = {0, 0, 0};
                    int32_t err = -1;
                    solsys_(&t, &m, &k, p, v, &err);
                    return of({p[0], p[1], p[2], v[0], v[1], v[2], double(err)});
                }};
    }
    case 31: {
        const Star st = g.from(kStars);
        const double t = g.date();
        std::snprintf(text, sizeof text, "vectrs_/propmo_/angles_ star %g to %.9f", st.ra, t);
        return {text, Agreement::Exact, [=] {
                    double p[3], v[3], moved[3], ra, dec;
                    const double j2000 = 2451545.0;
                    // Each routine feeds the next: the vectors of the star go to propmo_, and the
                    // moved position goes to angles_. Of the moved vector the first component is
                    // listed directly, and the others count through ra and dec.
                    vectrs_(&st.ra, &st.dec, &st.pmra, &st.pmdec, &st.px, &st.rv, p, v);
                    propmo_(&j2000, p, v, &t, moved);
                    angles_(moved, &ra, &dec);
                    return of({p[0], p[1], p[2], v[0], v[1], v[2], moved[0], ra, dec});
                }};
    }
    case 32: {
        const double taus[] = {0.0, 0.005};
        const double tau = g.from(taus);
        std::snprintf(text, sizeof text, "geocen_/sunfld_/aberat_ tau %g", tau);
        return {text, Agreement::Exact, [=] {
                    const double body[3] = {40000.0, 25000.0, -12000.0};
                    const double pe[3] = {-0.9, 0.4, 0.17}, ve[3] = {-0.007, -0.015, -0.0065};
                    double p[3], lt, d[3], a[3];
                    // The position from geocen_ goes into sunfld_ and its result into aberat_, so
                    // an early difference would carry on to the last outputs. The light time given
                    // to aberat_ is the drawn tau, and the lt found by geocen_ is just compared.
                    geocen_(body, pe, p, &lt);
                    sunfld_(p, pe, d);
                    aberat_(d, ve, &tau, a);
                    return of({p[0], lt, d[0], d[1], d[2], a[0], a[1], a[2]});
                }};
    }
    case 33: {
        const Star st = g.from(kStars);
        const int32_t option = 1 + g.pick(3);
        // One value has the size of a year, like date1, and the other that of a Julian date, so
        // both ways of giving the epoch occur.
        const double years[] = {1950.0, 2460000.5};
        const double date2 = g.from(years);
        std::snprintf(text, sizeof text, "catran_(%d, star %g, to %g)", option, st.ra, date2);
        return {text, Agreement::Cached, [=] {
                    const double date1 = 2000.0;
                    double o[6];
                    catran_(&option, &date1, &st.ra, &st.dec, &st.pmra, &st.pmdec, &st.px, &st.rv,
                            &date2, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
                    return std::vector<double>(o, o + 6);
                }};
    }
    case 34: {
        std::snprintf(text, sizeof text, "gethip_");
        return {text, Agreement::Exact, [=] {
                    const double ra = 101.28715533, dec = -16.71611586, pmra = -546.01,
                                 pmdec = -1223.08, px = 379.21, rv = -5.5;
                    double o[6];
                    gethip_(&ra, &dec, &pmra, &pmdec, &px, &rv, &o[0], &o[1], &o[2], &o[3], &o[4],
                            &o[5]);
                    return std::vector<double>(o, o + 6);
                }};
    }
    case 35:
    case 36: {
        // Kind 35 passes sidereal hours and kind 36 a date, the same two forms the observer
        // routines accept.
        const double t = kind == 35 ? 6.5 : g.date();
        const Site s = g.from(kSites);
        const int32_t refr = g.pick(2);
        const double ras[] = {2.5, 14.0}, decs[] = {-20.0, 40.0};
        const double ra = g.from(ras), dec = g.from(decs);
        std::snprintf(text, sizeof text, "zdaz_(%.9f, %g, %g, %g, %g, %d)", t, s.lon, s.lat, ra, dec,
                      refr);
        return {text, Agreement::Cached, [=] {
                    // Fills the two arguments between the time and the site.
                    const double none = 0.0;
                    double zd, az, rr, dr;
                    zdaz_(&t, &none, &none, &s.lon, &s.lat, &s.ht, &ra, &dec, &refr, &zd, &az, &rr,
                          &dr);
                    return of({zd, az, rr, dr});
                }};
    }
    case 37: {
        // The last zenith distance lies half a degree below the horizon.
        const double zds[] = {45.0, 85.0, 90.5};
        const double zd = g.from(zds);
        const Site s = g.from(kSites);
        std::snprintf(text, sizeof text, "refrac_(%g, %g)", s.ht, zd);
        return {text, Agreement::Exact, [=] {
                    double r;
                    refrac_(&s.ht, &zd, &r);
                    return of({r});
                }};
    }
    case 38: {
        std::snprintf(text, sizeof text, "refdat_ and celpol_ with their defaults");
        return {text, Agreement::Exact, [=] {
                    // These values must stay the defaults. Settings of any other kind would live
                    // on in the sequence but be gone from the reset library, and later calls would
                    // differ for that reason alone.
                    const double unset = -999.0, zero = 0.0;
                    refdat_(&unset, &unset, &unset, &unset);
                    celpol_(&zero, &zero);
                    return of({});
                }};
    }
    case 39: {
        const float rows[] = {-0.5f, 3.0f, 5.5f}, cols[] = {10.0f, 47.5f, 80.0f};
        const float r = g.from(rows), c = g.from(cols);
        std::snprintf(text, sizeof text, "interp2d(%g, %g)", r, c);
        return {text, Agreement::Exact, [=] {
                    return of({interp2d(gAltitudes, gSolarAngles, g_ozone_cftable_7, 12, 24, r, c)});
                }};
    }
    case 40: {
        std::snprintf(text, sizeof text, "getUVAlgVersion");
        return {text, Agreement::Exact, [=] {
                    char buf[8] = {};
                    getUVAlgVersion(buf);
                    // The character at index 1 is left out of the comparison.
                    return of({double(buf[0]), double(buf[2]), double(buf[3]), double(buf[4])});
                }};
    }
    case 41: {
        std::snprintf(text, sizeof text, "initAlgorithm");
        return {text, Agreement::Exact, [=] {
                    // Gives no output to compare; its effect is on the state that later calls
                    // meet. The test copies the run state into the fresh library before each call,
                    // so a measurement after this one starts from the same run in both.
                    initAlgorithm();
                    return of({});
                }};
    }
    case 42: {
        std::snprintf(text, sizeof text, "uv_close_state");
        return {text, Agreement::Exact, [=] {
                    uv_close_state();
                    return of({});
                }};
    }
    default: {
        std::snprintf(text, sizeof text, "uv_reset_state");
        return {text, Agreement::Exact, [=] {
                    // No pair is set here, so partners stored earlier still stand. The test thus
                    // expects tpplan_ and its like to find their geocentric state after this call
                    // just as before it.
                    uv_reset_state(0, nullptr);
                    return of({});
                }};
    }
    }
}

double bound(Agreement a, double x, double y, size_t index, size_t count) {
    // The tolerance is relative above 1 and absolute below it: for Cached, a value of 180 may
    // differ by 1.8e-9 and one of 0.001 by 1e-11. Results near zero are therefore not held to a
    // vanishing bound. fmax passes over a NaN, so m stays a number.
    const double m = std::fmax(1.0, std::fmax(std::fabs(x), std::fabs(y)));
    switch (a) {
    case Agreement::Exact:
        return 0.0;
    case Agreement::Cached:
        return 1e-11 * m;
    case Agreement::Measured: {
        // Fields 8 to 12 are the Sun's 64-bit figures; field 7 and 13 are
        // copies of the inputs; the rest pass through 32-bit floats.
        const bool sun = index >= 7 && index <= 11;
        // Indexes count from 0, so fields 7 and 13 are 6 and 12. The last element is the return
        // code, which must match exactly too.
        const bool input = index == 6 || index == 12 || index + 1 == count;
        if (input) return 0.0;
        return sun ? 1e-11 * m : 1e-6 * m;
    }
    case Agreement::Nutation:
        return 1e-8 * m;
    }
    return 0.0;
}

// Stricter than ==: it tells 0.0 from -0.0 and finds a NaN equal to one with the same bits. It
// feeds the count printed at the end, while bound decides whether a step passes.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(CallSequence, EveryCallAgreesWithAJustResetLibrary) {
    int calls = 0, exactlyEqual = 0;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // Each seed starts from a reset library and an empty partner table, so no seed depends on
        // the one before. There are 24 seeds of 250 steps, 6000 calls in all.
        zenqauv::resetLibraryState();
        Generator g(seed);
        // The call that last set each pair's geocentric state, to be replayed
        // before an observer call in the fresh library.
        std::function<std::vector<double>()> partner[kPairs];
        for (int step = 0; step < 250; ++step) {
            Pair sets, reads;
            const Call c = randomCall(g, sets, reads);
            // Taken before the call, because a measurement changes the run state and the second
            // run must start from the same one.
            const zenqauv::UVRun run = zenqauv::gState.uvRun;
            const std::vector<double> got = c.run();

            // Saved after the call, with whatever it left behind. This works as long as all that
            // the routines keep lives in gState: state held anywhere else would pass from one run
            // into the other.
            const zenqauv::LibraryState live = zenqauv::gState;
            zenqauv::resetLibraryState();
            zenqauv::gState.uvRun = run;
            // Must come after the reset, which would wipe the geocentric state, and before the
            // second run, which reads it. An empty entry means the sequence has not set that pair
            // yet.
            if (reads != kPairs && partner[reads]) partner[reads]();
            const std::vector<double> expected = c.run();
            // Puts the sequence's own state back, so kept values go on building up over the steps
            // and the reset touches the comparison alone.
            zenqauv::gState = live;

            // Keeps the latest call for the pair, since a later one overwrites the state of an
            // earlier one.
            if (sets != kPairs) partner[sets] = c.run;
            ++calls;
            // Guards the indexing below, which runs over got and reads expected at the same place.
            ASSERT_EQ(expected.size(), got.size());
            bool allSame = true;
            for (size_t i = 0; i < got.size(); ++i) {
                allSame = allSame && sameBits(expected[i], got[i]);
                // Two NaNs pass, as when a place cannot be computed in either run. If one alone is
                // NaN, the difference is NaN, the comparison below is false and the step fails.
                if (std::isnan(expected[i]) && std::isnan(got[i])) continue;
                const double tol = bound(c.agreement, expected[i], got[i], i, got.size());
                // The first difference ends the whole test, so the later steps and seeds are not
                // run.
                ASSERT_LE(std::fabs(expected[i] - got[i]), tol)
                    << "seed " << seed << " step " << step << ": " << c.text << ", output " << i
                    << ": fresh library " << expected[i] << ", in sequence " << got[i];
            }
            exactlyEqual += allSame ? 1 : 0;
        }
    }
    // Shows how many results were the same to the last bit, which a pass within the tolerances
    // would otherwise hide.
    std::printf("%d calls, %d bit for bit\n", calls, exactlyEqual);
}

}  // namespace
