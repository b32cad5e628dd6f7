// delta_t.cpp - delta-T = TT - UT, seconds, from the polynomial expressions of
// F. Espenak and J. Meeus (2006), "Five Millennium Canon of Solar Eclipses",
// NASA/TP-2006-214141, section 2.6.
//
// Given: a calendar year and month. Returned: delta-T in seconds at the
// decimal year y = year + (month - 0.5) / 12, the middle of the month, as the
// authors evaluate it.
//
// Validity: the expressions fit the historical record (from telescopic
// timings since about 1620, eclipse records before) and extrapolate beyond
// 2005; the authors give an uncertainty of under a second for 1900-2005,
// a few seconds for the 1700s and a growing one beyond 2050. The place of the
// Sun shifts by about 0.04 arcsecond per second of delta-T error.
//
// Numerics: each polynomial is evaluated in Horner form in 64-bit floats; the
// segment boundaries are those of the publication (a piece holds from its
// lower bound up to, not including, the next one). No lunar secular
// acceleration correction is applied: the Sun series does not use one.
#include "delta_t.h"

namespace zqpy {
namespace {

// c0 + c1 t + c2 t^2 + ... for up to eight coefficients.
template <int N>
double horner(const double (&c)[N], double t) {
    double v = c[N - 1];
    for (int i = N - 2; i >= 0; --i) v = v * t + c[i];
    return v;
}

double longTerm(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

}  // namespace

double deltaT(int32_t year, int32_t month) {
    const double y = static_cast<double>(year) + (static_cast<double>(month) - 0.5) / 12.0;
    if (y < -500.0) return longTerm(y);
    if (y < 500.0) {
        static constexpr double c[] = {10583.6, -1014.41, 33.78311, -5.952053,
                                       -0.1798452, 0.022174192, 0.0090316521};
        return horner(c, y / 100.0);
    }
    if (y < 1600.0) {
        static constexpr double c[] = {1574.2, -556.01, 71.23472, 0.319781,
                                       -0.8503463, -0.005050998, 0.0083572073};
        return horner(c, (y - 1000.0) / 100.0);
    }
    if (y < 1700.0) {
        static constexpr double c[] = {120.0, -0.9808, -0.01532, 1.0 / 7129.0};
        return horner(c, y - 1600.0);
    }
    if (y < 1800.0) {
        static constexpr double c[] = {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000.0};
        return horner(c, y - 1700.0);
    }
    if (y < 1860.0) {
        static constexpr double c[] = {13.72, -0.332447, 0.0068612, 0.0041116,
                                       -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875};
        return horner(c, y - 1800.0);
    }
    if (y < 1900.0) {
        static constexpr double c[] = {7.62, 0.5737, -0.251754, 0.01680668,
                                       -0.0004473624, 1.0 / 233174.0};
        return horner(c, y - 1860.0);
    }
    if (y < 1920.0) {
        static constexpr double c[] = {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197};
        return horner(c, y - 1900.0);
    }
    if (y < 1941.0) {
        static constexpr double c[] = {21.20, 0.84493, -0.076100, 0.0020936};
        return horner(c, y - 1920.0);
    }
    if (y < 1961.0) {
        static constexpr double c[] = {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0};
        return horner(c, y - 1950.0);
    }
    if (y < 1986.0) {
        static constexpr double c[] = {45.45, 1.067, -1.0 / 260.0, -1.0 / 718.0};
        return horner(c, y - 1975.0);
    }
    if (y < 2005.0) {
        static constexpr double c[] = {63.86, 0.3345, -0.060374, 0.0017275,
                                       0.000651814, 0.00002373599};
        return horner(c, y - 2000.0);
    }
    if (y < 2050.0) {
        static constexpr double c[] = {62.92, 0.32217, 0.005589};
        return horner(c, y - 2000.0);
    }
    if (y < 2150.0) return longTerm(y) - 0.5628 * (2150.0 - y);
    return longTerm(y);
}

}  // namespace zqpy
