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

#include "common/call_lock.h"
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
namespace {

// The series at K dates at once: each statement is done for every date in
// turn, and each run of sines and cosines takes the arguments of all the
// dates, so the dates' chains of operations overlap. Every date sees
// exactly the operations of a lone evaluation, in the same order.
template <int K>
void seriesAt(const double *dates, double (*elOut)[21], double (*rsOut)[13]) {
    const double k = 1000.0 / kMasPerRadian;  // radians per arcsecond
    enum { kD, kD3, kSL, kDL, kD3L, kSG, kDG, kF, kP1, kP2, kP3, kFloatSlots };
    constexpr int n = kRecords;
    // The runs go several arguments at a time: the spare slots of each
    // date's last step of four repeat its first argument.
    constexpr int kSlots = (n + 3) / 4 * 4;
    struct Date {
        double t1900, y, t, sunLong, g, obliquity, moonLong, node, perigee, l, f, d;
        float tf, p;
        double lonSum, radSum, latSum, venus, mars, jupiter0, saturn, greatInequality, jupiter, ec, r0;
        double r, lambda, beta;
    };
    Date w[K];
    float fx[K][kFloatSlots + 1], fs[K][kFloatSlots + 1], fc[K][kFloatSlots + 1];
    for (int j = 0; j < K; ++j) {
        Date &v = w[j];
        double *el = elOut[j];
        const double jd = dates[j];
        v.t1900 = (jd - 2415020.0) / 36525.0;
        v.y = (jd - 2396758.0) / 365.25;
        const double t = v.t = (jd - kJ2000) / kDaysPerJulianCentury;

        el[0] = 1.00000030007166;
        el[1] = 0.01670832 + (-4.2229e-05 - 1.26e-07 * t) * t;
        el[4] = (((0.012 * t + 1.666) * t + 6190.046) * t + 1018578.046) * k;

        double sunLong = reduce(((100.0 * kRev + 2771.27 + 1.089 * t) * t + 1009677.85) * k);
        v.g = reduce(((99.0 * kRev + 1292581.224 + (-0.577 - 0.012 * t) * t) * t + 1287099.804) * k);
        v.obliquity = (((0.001813 * t - 0.00059) * t - 46.815) * t + 84381.448) * k;
        sunLong = sunLong + (0.1402 + 0.1645 * t) * k;  // small equinox term
        v.sunLong = sunLong;

        v.moonLong = reduce(((1336.0 * kRev + 1108372.598 + (0.019 * t - 5.802) * t) * t + 785939.157) * k);
        v.node = reduce(((-5.0 * kRev - 482890.539 + (0.008 * t + 7.455) * t) * t + 450160.28) * k);
        v.perigee = reduce(((11.0 * kRev + 392449.965 + (-37.112 - 0.045 * t) * t) * t + 300072.424) * k);
        v.l = reduce(v.moonLong - v.perigee);
        v.f = reduce(v.moonLong - v.node);
        v.d = reduce(v.moonLong - sunLong);

        // Lunar perturbations: 0.001" in longitude and latitude, 1e-9 in log10 R.
        const float df = angleF32(v.d);
        // Long-period terms, 0.001", all in single precision.
        const float tf = v.tf = f32(v.t1900);

        // The sines and cosines of the lunar and long-period arguments in one
        // run (the last slot repeats the first: it fills the run's last step).
        float *x = fx[j];
        x[kD] = df;
        x[kD3] = 3.0f * df;
        x[kSL] = angleF32(reduce(v.l + v.d));
        x[kDL] = angleF32(reduce(v.d - v.l));
        x[kD3L] = angleF32(reduce(3.0 * v.d - v.l));
        x[kSG] = angleF32(reduce(v.g + v.d));
        x[kDG] = angleF32(reduce(v.d - v.g));
        x[kF] = angleF32(v.f);
        x[kP1] = 2.076942f * tf + 0.555015f;
        x[kP2] = 0.3525565f * tf + 4.035027f;
        x[kP3] = 2.622706f * tf + 0.9990265f;
        x[kFloatSlots] = df;
    }
    zenqauv::sincosfRun(&fx[0][0], &fs[0][0], &fc[0][0], K * (kFloatSlots + 1));

    double gx[K][4], gs[K][4], gc[K][4];
    for (int j = 0; j < K; ++j) {
        Date &v = w[j];
        const float *s = fs[j], *c = fc[j];
        v.lonSum = f64(6469.0f * s[kD] + 13.0f * s[kD3]) + f64(177.0f * s[kSL]) - f64(424.0f * s[kDL]) +
                   f64(39.0f * s[kD3L]) - f64(64.0f * s[kSG]) + f64(172.0f * s[kDG]);
        v.radSum = f64(13390.0f * c[kD] + 30.0f * c[kD3]) + f64(370.0f * c[kSL]) - f64(1330.0f * c[kDL]) +
                   f64(80.0f * c[kD3L]) - f64(140.0f * c[kSG]) + f64(360.0f * c[kDG]);
        v.latSum = f64(576.0f * s[kF]);

        // Mean anomalies of the perturbing planets, with Jupiter's great inequality.
        const double y = v.y;
        v.venus = reduce(10.21322923 * y + 1.998402);
        v.mars = reduce(3.340556174 * y + 1.9173489);
        v.jupiter0 = reduce(0.5296346478 * y + 2.5836283);
        v.saturn = reduce(0.2132432808 * y + 4.9692316);
        v.greatInequality = 5.0 * v.saturn - 2.0 * v.jupiter0 + 1.1719644977 - 0.000397401726 * y;

        v.p = 266.0f * s[kP1] + 6400.0f * s[kP2] + (1882.0f - 16.0f * v.tf) * s[kP3];
        v.g = reduce(v.g + f64(v.p) / kMasPerRadian);

        // The equation of the centre's multiples of g and the great
        // inequality's argument in one run.
        gx[j][0] = v.g;
        gx[j][1] = 2.0 * v.g;
        gx[j][2] = 3.0 * v.g;
        gx[j][3] = v.greatInequality;
    }
    zenqauv::sincosRun(&gx[0][0], &gs[0][0], &gc[0][0], 4 * K);

    // Planetary perturbations. The arguments are reduced first, then their
    // sines and cosines are taken in one run of independent calls, then the
    // records are added in order; splitting the work this way changes no
    // operation, it only lets the calls overlap.
    float theta[K][kSlots], cs[K][kSlots], sn[K][kSlots];
    for (int j = 0; j < K; ++j) {
        Date &v = w[j];
        const double t1900 = v.t1900;
        v.jupiter = reduce(v.jupiter0 + 0.00579904067 * gs[j][3]);

        // Elliptic motion: equation of the centre (0.001") and radius vector.
        v.ec = gs[j][0] * (6910057.0 - (52.0 * t1900 + 17240.0) * t1900) + gs[j][1] * (72338.0 - 361.0 * t1900) +
               gs[j][2] * (1054.0 - t1900);
        v.r0 = zenqauv::exp10(1e-09 * (30570.0 - 150.0 * t1900 -
                                       gc[j][0] * (7274120.0 - (50.0 * t1900 + 18140.0) * t1900) -
                                       gc[j][1] * (91380.0 - 460.0 * t1900) - gc[j][2] * (1450.0 - 10.0 * t1900)));

        const double g = v.g;
        float *th = theta[j];
        const auto arguments = [&](int from, int to, double anomaly) {
            for (int i = from; i < to; ++i) {
                const zenqauv::SunPerturbation &rec = zenqauv::kSunPerturbations[i];
                th[i] = angleF32(reduce(f64(rec.p) * anomaly + f64(rec.q) * g));
            }
        };
        arguments(0, zenqauv::kVenusEnd, v.venus);
        arguments(zenqauv::kVenusEnd, zenqauv::kMarsEnd, v.mars);
        arguments(zenqauv::kMarsEnd, zenqauv::kJupiterEnd, v.jupiter);
        arguments(zenqauv::kJupiterEnd, n, v.saturn);
        for (int i = n; i < kSlots; ++i) th[i] = th[0];
    }
    zenqauv::sincosfRun(&theta[0][0], &sn[0][0], &cs[0][0], K * kSlots);

    // The records in order for each date, the dates side by side.
    Double2 lonRad[K];
    double latSum[K];
    for (int j = 0; j < K; ++j) {
        lonRad[j] = Double2{w[j].lonSum, w[j].radSum};
        latSum[j] = w[j].latSum;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < K; ++j) {
            const Float4 term = kPacked.r[i].cosine * cs[j][i] + kPacked.r[i].sine * sn[j][i];
            lonRad[j] += __builtin_convertvector((Float2{term[0], term[1]}), Double2);
            latSum[j] += f64(term[2]);
        }
    }

    double ax[K][4], as[K][4], ac[K][4];
    for (int j = 0; j < K; ++j) {
        Date &v = w[j];
        double *el = elOut[j];
        double *rs = rsOut[j];
        const double lonSum = lonRad[j][0];
        const double radSum = lonRad[j][1];

        const double r = v.r = v.r0 * zenqauv::exp10(radSum * 1e-09);
        const double lambda = v.lambda = reduce((lonSum + f64(v.p) + v.ec) / kMasPerRadian + v.sunLong);
        const double beta = v.beta = latSum[j] / kMasPerRadian;

        el[8] = v.sunLong;
        el[9] = v.g;
        el[10] = v.r0;
        el[11] = v.ec;
        el[12] = v.obliquity;
        el[13] = v.moonLong;
        el[14] = v.l;
        el[15] = v.f;
        el[16] = v.node;
        el[20] = v.perigee;

        rs[0] = r;
        rs[1] = lambda * kDegPerRadian;
        rs[2] = beta * kDegPerRadian;
        rs[3] = lambda;
        rs[4] = beta;

        // Latitude, longitude and obliquity in one run (the last slot repeats
        // the longitude to fill the step).
        ax[j][0] = beta;
        ax[j][1] = lambda;
        ax[j][2] = v.obliquity;
        ax[j][3] = lambda;
    }
    zenqauv::sincosRun(&ax[0][0], &as[0][0], &ac[0][0], 4 * K);
    for (int j = 0; j < K; ++j) {
        double *rs = rsOut[j];
        const double r = w[j].r;
        const double cb = ac[j][0], sb = as[j][0];
        const double cl = ac[j][1], slm = as[j][1];
        const double ce = ac[j][2], se = as[j][2];
        rs[10] = r * cb * cl;
        rs[11] = r * (cb * slm * ce - sb * se);
        rs[12] = r * (cb * slm * se + sb * ce);
    }
}

}  // namespace

void sunSeries(double date, double el[21], double rs[13]) {
    double (*elOut)[21] = reinterpret_cast<double (*)[21]>(el);
    double (*rsOut)[13] = reinterpret_cast<double (*)[13]>(rs);
    seriesAt<1>(&date, elOut, rsOut);
}

void sunSeriesThree(const double dates[3], double el[3][21], double rs[3][13]) { seriesAt<3>(dates, el, rs); }

}  // namespace zenqauv

extern "C" ZENQAUV_API void sun_(const double *date, double el[21], double rs[13]) {
    const zenqauv::CallLock lock;
    zenqauv::sunSeries(*date, el, rs);
}
