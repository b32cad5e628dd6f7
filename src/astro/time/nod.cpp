// nod.cpp - nutation in longitude and obliquity, IAU 1980 theory.
//
// Given: T, Julian centuries of TDB from J2000.0.
// Returned: nutation in longitude (dpsi) and in obliquity (deps), arcseconds.
//
// Numerics: the 106 terms are summed from the last to the first, smallest
// first, so the two big terms are added to sums that already hold the rest.
// Each argument is summed left to right, l first.
#include <cmath>

#include "astro/time/nutation_1980.h"
#include "common/fp.h"
#include "zenqauv/zenqauv.h"

namespace {

// The table widened to double once, at compile time (float to double is
// exact, so this is the value every term uses).
struct WideTerm {
    double x[9];
};
constexpr int kTerms = static_cast<int>(sizeof(zenqauv::kNutation1980) / sizeof(zenqauv::kNutation1980[0]));
struct WideTable {
    WideTerm t[kTerms];
};
constexpr WideTable widen() {
    WideTable w{};
    for (int i = 0; i < kTerms; ++i) {
        const zenqauv::NutationTerm &n = zenqauv::kNutation1980[i];
        const float v[9] = {n.l, n.lp, n.f, n.d, n.om, n.a, n.ap, n.b, n.bp};
        for (int k = 0; k < 9; ++k) w.t[i].x[k] = static_cast<double>(v[k]);
    }
    return w;
}
constexpr WideTable kWide = widen();

// The sines and cosines of the 106 arguments for the last set of
// fundamental arguments. Sidereal time and the place reductions ask for the
// nutation at the TT and at the TDB date in turn; funarg_ serves both with
// the same arguments (its tolerance is 1e-12 century), so only the rate
// terms differ and the 212 function values can be reused as they are.
bool haveTrig = false;
double trigKey[5];
double sines[kTerms], cosines[kTerms];

}  // namespace

extern "C" ZENQAUV_API void nod_(const double *t, double *dpsi, double *deps) {
    const double tc = *t;
    double el, elp, f, d, om;
    funarg_(&tc, &el, &elp, &f, &d, &om);
    const double key[5] = {el, elp, f, d, om};
    bool same = haveTrig;
    for (int k = 0; k < 5 && same; ++k) same = zenqauv::sameBits(trigKey[k], key[k]);
    if (!same) {
        for (int i = 0; i < kTerms; ++i) {
            const double *x = kWide.t[i].x;
            const double arg = x[0] * el + x[1] * elp + x[2] * f + x[3] * d + x[4] * om;
            sines[i] = std::sin(arg);
            cosines[i] = std::cos(arg);
        }
        for (int k = 0; k < 5; ++k) trigKey[k] = key[k];
        haveTrig = true;
    }

    double sumPsi = 0.0;
    double sumEps = 0.0;
    for (int i = kTerms - 1; i >= 0; --i) {
        const double *x = kWide.t[i].x;
        sumPsi = (x[5] + x[6] * tc) * sines[i] + sumPsi;
        sumEps = (x[7] + x[8] * tc) * cosines[i] + sumEps;
    }
    const double psi = sumPsi * 0.0001;
    const double eps = sumEps * 0.0001;
    *dpsi = psi;
    *deps = eps;
}
