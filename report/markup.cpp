// markup.cpp - XML escaping and the steps and texts of axis ticks.
#include "report/markup.h"

#include <cmath>
#include <cstdio>

namespace zenqauv::report {

// Apostrophes pass through unchanged, so an attribute holding this text must be in double quotes.
std::string xmlEscaped(const std::string &s) {
    std::string o;
    o.reserve(s.size());
    for (char ch : s) {
        switch (ch) {
            case '&': o += "&amp;"; break;
            case '<': o += "&lt;"; break;
            case '>': o += "&gt;"; break;
            case '"': o += "&quot;"; break;
            default: o += ch;
        }
    }
    return o;
}

double tickStep(double span, double want, bool quarter) {
    // Negated comparisons also turn away NaN, which would otherwise reach log10.
    if (!(span > 0.0) || !(want > 0.0)) return 1.0;
    const double raw = span / want;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // For span 12 and want 5, raw is 2.4 and p is 1: the step is 2.5 with quarter, else 5.
        if (m == 2.5 && !quarter) continue;
        if (m * p >= raw) return m * p;
    }
    return 10.0 * p;
}

std::string tickText(double v, double step) {
    int decimals = 0;
    // Step 0.25 scales to 2.5, then 25, a whole number within the tolerance: two decimals, with
    // six the most.
    for (double scaled = std::fabs(step); decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::fmax(1.0, scaled);
         scaled *= 10.0) {
        ++decimals;
    }
    char buf[48];
    // A tick that rounding left a hair below zero would print as "-0.00".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < std::fabs(step) * 1e-9 ? 0.0 : v);
    return buf;
}

}  // namespace zenqauv::report
