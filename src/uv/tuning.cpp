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
    Tuning t;
    t.threshold = fromEnvironment("znquv_threshold", 1.4);
    t.maximum = fromEnvironment("znquv_max", 2.5);
    t.slope = fromEnvironment("znquv_slope", 0.7);
    t.expFactor = fromEnvironment("znquv_expfactor", 0.1);
    t.expHR = fromEnvironment("znquv_expHR", 40.0);
    t.expGesture = fromEnvironment("znquv_expGesture", 15.0);
    // The index scale is a 32-bit quantity: default 0.512f, overrides rounded.
    t.indexScale = 0.512f;
    if (const char *scale = std::getenv("znquv_uvindex")) {
        const float value = toFloat(std::atof(scale));
        if (std::isfinite(value)) t.indexScale = value;
    }
    return t;
}

}  // namespace zenqauv
