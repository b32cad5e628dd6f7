// sun.cpp - the Sun's geocentric place from Newcomb's theory.
//
// Given: a Julian date on the dynamical time scale (TDB or TT).
// Returned: in el, the orbital elements and mean arguments of the theory
// (elements 1, 2, 5, 9..17, 21); in rs, the Sun's distance R (AU), ecliptic
// longitude and latitude in degrees (2, 3) and radians (4, 5) on the mean
// ecliptic and equinox of date, and the rectangular geocentric position on
// the mean equator and equinox of date (11..13, AU). Geometric: no
// aberration, no nutation. Other elements keep the caller's contents.
//
// Elliptic motion from 1900 January 0.5, three long-period terms, seven lunar
// terms and 46 planetary terms. The mean arguments of the Sun and Moon are
// those of the IAU 1980 nutation theory, the obliquity the IAU 1976 one.
// Accuracy about a few arcseconds over several centuries.
//
// Numerics: angles are reduced modulo 2 pi keeping the sign of the dividend
// (never shifted to positive). The periodic terms are single precision: their
// arguments are formed and reduced in double and then rounded to float (the
// long-period arguments are formed in float), and the sines, cosines and
// products with the coefficients are float; each float term is widened before
// it joins the double sums of longitude, radius and latitude.
#include <cmath>

#include "common/constants.h"
#include "common/libm.h"
#include "common/trig.h"
#include "astro/ephem/sun_table.h"
#include "common/fp.h"
#include "common/remainder.h"
#include "astro/ephem/ephem_internal.h"
#include "zenqauv/zenqauv.h"

namespace {

constexpr double kMasPerRadian = 206264806.2470964;
constexpr double kRev = 1296000.0;  // arcseconds
constexpr double kDegPerRadian = 57.29577951308232;

// fmod(x, 2 pi), the sign of x kept (computed without the library call
// where that is exact, which is everywhere a date in range leads).
double reduce(double x) { return zenqauv::remainderTwoPi(x); }

// Four floats and two doubles side by side, for adding a record's longitude,
// radius and latitude terms in one go: each lane does the very operation the
// scalar code would, in the same order.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef double Double2 __attribute__((vector_size(16)));

struct PackedRecord {
    Float4 cosine;  // longitude, radius, latitude coefficients of cos theta, and 0
    Float4 sine;    // the same for sin theta
};
constexpr int kRecords = static_cast<int>(sizeof(zenqauv::kSunPerturbations) /
                                          sizeof(zenqauv::kSunPerturbations[0]));
struct PackedTable {
    PackedRecord r[kRecords];
};
constexpr PackedTable pack() {
    PackedTable t{};
    for (int i = 0; i < kRecords; ++i) {
        const zenqauv::SunPerturbation &rec = zenqauv::kSunPerturbations[i];
        t.r[i].cosine = Float4{rec.lonCos, rec.radCos, rec.latCos, 0.0f};
        t.r[i].sine = Float4{rec.lonSin, rec.radSin, rec.latSin, 0.0f};
    }
    return t;
}
constexpr PackedTable kPacked = pack();

float f32(double x) { return zenqauv::toFloat(x); }
// A reduced angle is below 2 pi in size (or NaN), so rounding it to float
// is always in range and needs no overflow test.
float angleF32(double reduced) { return static_cast<float>(reduced); }
double f64(float x) { return static_cast<double>(x); }

}  // namespace

namespace zenqauv {

void sunSeries(double date, double el[21], double rs[13]) {
    const double k = 1000.0 / kMasPerRadian;  // radians per arcsecond
    const double jd = date;
    const double t1900 = (jd - 2415020.0) / 36525.0;
    const double y = (jd - 2396758.0) / 365.25;
    const double t = (jd - kJ2000) / kDaysPerJulianCentury;

    el[0] = 1.00000030007166;
    el[1] = 0.01670832 + (-4.2229e-05 - 1.26e-07 * t) * t;
    el[4] = (((0.012 * t + 1.666) * t + 6190.046) * t + 1018578.046) * k;

    double sunLong = reduce(((100.0 * kRev + 2771.27 + 1.089 * t) * t + 1009677.85) * k);
    double g = reduce(((99.0 * kRev + 1292581.224 + (-0.577 - 0.012 * t) * t) * t + 1287099.804) * k);
    const double obliquity = (((0.001813 * t - 0.00059) * t - 46.815) * t + 84381.448) * k;
    sunLong = sunLong + (0.1402 + 0.1645 * t) * k;  // small equinox term

    const double moonLong =
        reduce(((1336.0 * kRev + 1108372.598 + (0.019 * t - 5.802) * t) * t + 785939.157) * k);
    const double node =
        reduce(((-5.0 * kRev - 482890.539 + (0.008 * t + 7.455) * t) * t + 450160.28) * k);
    const double perigee =
        reduce(((11.0 * kRev + 392449.965 + (-37.112 - 0.045 * t) * t) * t + 300072.424) * k);
    const double l = reduce(moonLong - perigee);
    const double f = reduce(moonLong - node);
    const double d = reduce(moonLong - sunLong);

    // Lunar perturbations: 0.001" in longitude and latitude, 1e-9 in log10 R.
    const float df = angleF32(d);
    const float d3 = 3.0f * df;
    const float sl = angleF32(reduce(l + d));
    const float dl = angleF32(reduce(d - l));
    const float d3l = angleF32(reduce(3.0 * d - l));
    const float sg = angleF32(reduce(g + d));
    const float dg = angleF32(reduce(d - g));

    // Long-period terms, 0.001", all in single precision.
    const float tf = f32(t1900);

    // The sines and cosines of the lunar and long-period arguments in one
    // run (the last slot repeats the first: it fills the run's last step).
    enum { kD, kD3, kSL, kDL, kD3L, kSG, kDG, kF, kP1, kP2, kP3, kFloatSlots };
    float fx[kFloatSlots + 1], fs[kFloatSlots + 1], fc[kFloatSlots + 1];
    fx[kD] = df;
    fx[kD3] = d3;
    fx[kSL] = sl;
    fx[kDL] = dl;
    fx[kD3L] = d3l;
    fx[kSG] = sg;
    fx[kDG] = dg;
    fx[kF] = angleF32(f);
    fx[kP1] = 2.076942f * tf + 0.555015f;
    fx[kP2] = 0.3525565f * tf + 4.035027f;
    fx[kP3] = 2.622706f * tf + 0.9990265f;
    fx[kFloatSlots] = df;
    zenqauv::sincosfRun(fx, fs, fc, kFloatSlots + 1);

    double lonSum = f64(6469.0f * fs[kD] + 13.0f * fs[kD3]) + f64(177.0f * fs[kSL]) - f64(424.0f * fs[kDL]) +
                    f64(39.0f * fs[kD3L]) - f64(64.0f * fs[kSG]) + f64(172.0f * fs[kDG]);
    double radSum = f64(13390.0f * fc[kD] + 30.0f * fc[kD3]) + f64(370.0f * fc[kSL]) - f64(1330.0f * fc[kDL]) +
                    f64(80.0f * fc[kD3L]) - f64(140.0f * fc[kSG]) + f64(360.0f * fc[kDG]);
    double latSum = f64(576.0f * fs[kF]);

    // Mean anomalies of the perturbing planets, with Jupiter's great inequality.
    const double venus = reduce(10.21322923 * y + 1.998402);
    const double mars = reduce(3.340556174 * y + 1.9173489);
    const double jupiter0 = reduce(0.5296346478 * y + 2.5836283);
    const double saturn = reduce(0.2132432808 * y + 4.9692316);
    const double greatInequality = 5.0 * saturn - 2.0 * jupiter0 + 1.1719644977 - 0.000397401726 * y;

    const float p = 266.0f * fs[kP1] + 6400.0f * fs[kP2] + (1882.0f - 16.0f * tf) * fs[kP3];
    g = reduce(g + f64(p) / kMasPerRadian);

    // The equation of the centre's multiples of g and the great inequality's
    // argument in one run.
    double gx[4], gs[4], gc[4];
    gx[0] = g;
    gx[1] = 2.0 * g;
    gx[2] = 3.0 * g;
    gx[3] = greatInequality;
    zenqauv::sincosRun(gx, gs, gc, 4);
    const double jupiter = reduce(jupiter0 + 0.00579904067 * gs[3]);

    // Elliptic motion: equation of the centre (0.001") and radius vector.
    const double ec = gs[0] * (6910057.0 - (52.0 * t1900 + 17240.0) * t1900) + gs[1] * (72338.0 - 361.0 * t1900) +
                      gs[2] * (1054.0 - t1900);
    const double r0 = zenqauv::exp10(1e-09 * (30570.0 - 150.0 * t1900 -
                                              gc[0] * (7274120.0 - (50.0 * t1900 + 18140.0) * t1900) -
                                              gc[1] * (91380.0 - 460.0 * t1900) - gc[2] * (1450.0 - 10.0 * t1900)));

    // Planetary perturbations. The arguments are reduced first, then their
    // sines and cosines are taken in one run of independent calls, then the
    // records are added in order; splitting the work this way changes no
    // operation, it only lets the calls overlap.
    constexpr int n = kRecords;
    // The run goes four arguments at a time: the spare slots of its last
    // step repeat the first argument.
    constexpr int kSlots = (n + 3) / 4 * 4;
    float theta[kSlots], cs[kSlots], sn[kSlots];
    const auto arguments = [&](int from, int to, double anomaly) {
        for (int i = from; i < to; ++i) {
            const zenqauv::SunPerturbation &rec = zenqauv::kSunPerturbations[i];
            theta[i] = angleF32(reduce(f64(rec.p) * anomaly + f64(rec.q) * g));
        }
    };
    arguments(0, zenqauv::kVenusEnd, venus);
    arguments(zenqauv::kVenusEnd, zenqauv::kMarsEnd, mars);
    arguments(zenqauv::kMarsEnd, zenqauv::kJupiterEnd, jupiter);
    arguments(zenqauv::kJupiterEnd, n, saturn);
    for (int i = n; i < kSlots; ++i) theta[i] = theta[0];
    zenqauv::sincosfRun(theta, sn, cs, kSlots);
    Double2 lonRad = {lonSum, radSum};
    for (int i = 0; i < n; ++i) {
        const Float4 term = kPacked.r[i].cosine * cs[i] + kPacked.r[i].sine * sn[i];
        lonRad += __builtin_convertvector((Float2{term[0], term[1]}), Double2);
        latSum += f64(term[2]);
    }
    lonSum = lonRad[0];
    radSum = lonRad[1];

    const double r = r0 * zenqauv::exp10(radSum * 1e-09);
    const double lambda = reduce((lonSum + f64(p) + ec) / kMasPerRadian + sunLong);
    const double beta = latSum / kMasPerRadian;

    el[8] = sunLong;
    el[9] = g;
    el[10] = r0;
    el[11] = ec;
    el[12] = obliquity;
    el[13] = moonLong;
    el[14] = l;
    el[15] = f;
    el[16] = node;
    el[20] = perigee;

    rs[0] = r;
    rs[1] = lambda * kDegPerRadian;
    rs[2] = beta * kDegPerRadian;
    rs[3] = lambda;
    rs[4] = beta;

    // Latitude, longitude and obliquity in one run (the last slot repeats
    // the longitude to fill the step).
    double ax[4], as[4], ac[4];
    ax[0] = beta;
    ax[1] = lambda;
    ax[2] = obliquity;
    ax[3] = lambda;
    zenqauv::sincosRun(ax, as, ac, 4);
    const double cb = ac[0], sb = as[0];
    const double cl = ac[1], slm = as[1];
    const double ce = ac[2], se = as[2];
    rs[10] = r * cb * cl;
    rs[11] = r * (cb * slm * ce - sb * se);
    rs[12] = r * (cb * slm * se + sb * ce);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void sun_(const double *date, double el[21], double rs[13]) {
    zenqauv::sunSeries(*date, el, rs);
}
