// tuning.cpp - the seven tuning values of the UV engine and their overrides
// through the process environment.
//
// A variable that is set is converted with atof, so an empty or non-numeric
// text counts as 0.0; an unset variable leaves the default. A text whose
// value is not finite ("nan", "inf", "1e400", or for the 32-bit index scale
// anything beyond the float range) counts as unset: no tuning can carry a
// NaN or an infinity into the factor and from there into the run state.
#include <cmath>
#include <cstdlib>

#include "common/fp.h"
#include "uv/uv_internal.h"

namespace zenqauv {
namespace {

double fromEnvironment(const char *name, double fallback) {
    const char *text = std::getenv(name);
    if (text == nullptr) return fallback;
    const double value = std::atof(text);
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

Tuning readTuning() {
    const Tuning &d = kDefaultTuning;
    Tuning t;
    t.threshold = fromEnvironment(kTuningVariables[0], d.threshold);
    t.maximum = fromEnvironment(kTuningVariables[1], d.maximum);
    t.slope = fromEnvironment(kTuningVariables[2], d.slope);
    t.expFactor = fromEnvironment(kTuningVariables[3], d.expFactor);
    t.expHR = fromEnvironment(kTuningVariables[4], d.expHR);
    t.expGesture = fromEnvironment(kTuningVariables[5], d.expGesture);
    // The index scale is a 32-bit quantity: default 0.512f, overrides rounded.
    t.indexScale = d.indexScale;
    if (const char *scale = std::getenv(kTuningVariables[6])) {
        const float value = toFloat(std::atof(scale));
        if (std::isfinite(value)) t.indexScale = value;
    }
    return t;
}

}  // namespace zenqauv
