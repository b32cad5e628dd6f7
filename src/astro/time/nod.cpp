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
#include "zenqauv/zenqauv.h"

namespace {

// The sums for the last two sets of arguments. Sidereal time and the place
// reductions ask for the nutation at the TT and the TDB date in turn, which
// can be more than etilt_'s tolerance apart; the series is a pure function
// of T and the five arguments, so a stored sum is the one summing again
// would give.
struct Sum {
    bool valid = false;
    double key[6];
    double psi, eps;
};
Sum memo[2];
int newest = 0;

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

}  // namespace

extern "C" ZENQAUV_API void nod_(const double *t, double *dpsi, double *deps) {
    const double tc = *t;
    double el, elp, f, d, om;
    funarg_(&tc, &el, &elp, &f, &d, &om);
    const double key[6] = {tc, el, elp, f, d, om};
    for (const Sum &m : memo) {
        if (m.valid && m.key[0] == key[0] && m.key[1] == key[1] && m.key[2] == key[2] &&
            m.key[3] == key[3] && m.key[4] == key[4] && m.key[5] == key[5]) {
            *dpsi = m.psi;
            *deps = m.eps;
            return;
        }
    }

    double sumPsi = 0.0;
    double sumEps = 0.0;
    for (int i = kTerms - 1; i >= 0; --i) {
        const double *x = kWide.t[i].x;
        const double arg = x[0] * el + x[1] * elp + x[2] * f + x[3] * d + x[4] * om;
        sumPsi = (x[5] + x[6] * tc) * std::sin(arg) + sumPsi;
        sumEps = (x[7] + x[8] * tc) * std::cos(arg) + sumEps;
    }
    const double psi = sumPsi * 0.0001;
    const double eps = sumEps * 0.0001;
    newest = 1 - newest;
    memo[newest].valid = true;
    for (int i = 0; i < 6; ++i) memo[newest].key[i] = key[i];
    memo[newest].psi = psi;
    memo[newest].eps = eps;
    *dpsi = psi;
    *deps = eps;
}
