// student_t.cpp - the two-sided quantile of Student's t distribution.
//
// Given: a probability `level` and the degrees of freedom nu.
// Returned: t with P(|T| < t) = level.
//
// P(|T| >= t) = I_x(nu/2, 1/2) with x = nu / (nu + t^2), the regularised
// incomplete beta function, evaluated by its continued fraction (modified
// Lentz) on the side where it converges fast, and inverted by bisection on
// t, which the tail probability decreases with. Bisection to the last bit
// of the bracket costs about 60 evaluations, nothing beside a fit.
// Accuracy: within 1e-11 relative of the closed forms for nu = 1 and 2 at
// levels 0.5 to 0.999, and within the tables' 4 decimals elsewhere (t for
// 95 %: nu = 6 2.4469, nu = 30 2.0423); tests/analysis/calibration_coverage_test.
#include "analysis/student_t.h"

#include <cmath>
#include <limits>

namespace zenqauv::analysis {
namespace {

// The continued fraction of I_x(a, b) (converges for x < (a+1)/(a+b+2)).
double betaFraction(double a, double b, double x) {
    constexpr double tiny = 1e-300;
    double c = 1.0, d = 1.0 - (a + b) * x / (a + 1.0);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1.0 / d;
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1.0 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < 1e-16) break;
    }
    return h;
}

// The regularised incomplete beta function I_x(a, b), 0 <= x <= 1.
double incompleteBeta(double a, double b, double x) {
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0)) return front * betaFraction(a, b, x) / a;
    return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

// P(|T| >= t) for nu degrees of freedom.
double twoSidedTail(double t, double nu) {
    return incompleteBeta(0.5 * nu, 0.5, nu / (nu + t * t));
}

}  // namespace

double studentTQuantile(double level, double dof) {
    if (!(level > 0.0 && level < 1.0) || !(dof >= 1.0)) return std::numeric_limits<double>::quiet_NaN();
    const double tail = 1.0 - level;
    if (std::isinf(dof)) {
        // The normal quantile: P(|Z| >= z) = erfc(z / sqrt 2), by bisection.
        double lo = 0.0, hi = 40.0;
        for (int i = 0; i < 200 && lo < hi; ++i) {
            const double mid = 0.5 * (lo + hi);
            if (mid == lo || mid == hi) break;
            (std::erfc(mid / std::sqrt(2.0)) > tail ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
    double lo = 0.0, hi = 1.0;
    while (twoSidedTail(hi, dof) > tail && hi < 1e300) hi *= 2.0;
    for (int i = 0; i < 2000; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi) break;
        (twoSidedTail(mid, dof) > tail ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace zenqauv::analysis
