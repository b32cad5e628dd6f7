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

extern "C" ZENQAUV_API void nod_(const double *t, double *dpsi, double *deps) {
    const double tc = *t;
    double el, elp, f, d, om;
    funarg_(&tc, &el, &elp, &f, &d, &om);

    double sumPsi = 0.0;
    double sumEps = 0.0;
    constexpr int n = static_cast<int>(sizeof(zenqauv::kNutation1980) / sizeof(zenqauv::kNutation1980[0]));
    for (int i = n - 1; i >= 0; --i) {
        const zenqauv::NutationTerm &x = zenqauv::kNutation1980[i];
        const double arg = static_cast<double>(x.l) * el + static_cast<double>(x.lp) * elp +
                           static_cast<double>(x.f) * f + static_cast<double>(x.d) * d +
                           static_cast<double>(x.om) * om;
        sumPsi = (static_cast<double>(x.a) + static_cast<double>(x.ap) * tc) * std::sin(arg) + sumPsi;
        sumEps = (static_cast<double>(x.b) + static_cast<double>(x.bp) * tc) * std::cos(arg) + sumEps;
    }
    *dpsi = sumPsi * 0.0001;
    *deps = sumEps * 0.0001;
}
