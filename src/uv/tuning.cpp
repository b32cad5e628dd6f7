// tuning.cpp - the seven tuning values of the UV engine and their overrides
// through the process environment.
//
// A variable that is set is converted with atof, so an empty or non-numeric
// text counts as 0.0; an unset variable leaves the default. A text whose
// value is not finite ("nan", "inf", "1e400", or for the 32-bit index scale
// anything beyond the float range) counts as unset: no tuning can carry a
// NaN or an infinity into the factor and from there into the run state.
//
// Such a text is almost always a mistake in the service's environment (a
// decimal comma, an empty export, a typing slip), and a 0 index scale makes
// every UV index 0. So the first reading of each variable in a run whose text
// is not wholly a finite number logs one warning line (tag "ZenqaUV"); the
// value taken stays the one described above. A run starts at the load and at
// every reset of the run state.
#include <cmath>
#include <cstdlib>

#include "common/fp.h"
#include "common/state.h"
#include "platform/platform.h"
#include "uv/uv_internal.h"

namespace zenqauv {
namespace {

// The variables, in the order of their bits in UVRun::tuningsReported.
enum TuningBit : uint32_t {
    kThresholdBit,
    kMaximumBit,
    kSlopeBit,
    kExpFactorBit,
    kExpHRBit,
    kExpGestureBit,
    kIndexScaleBit,
};

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether the whole text is one number as strtod reads it (white space
// around it allowed), so that atof takes all of it.
bool wholeNumber(const char *text) {
    char *end = nullptr;
    (void)std::strtod(text, &end);
    if (end == text) return false;
    while (isSpace(*end)) ++end;
    return *end == '\0';
}

// Once per variable and run: a warning naming the variable, its text (cut
// to 40 characters, anything but printable ASCII shown as '?', so that the
// message stays one line) and what the engine makes of it.
void report(TuningBit bit, const char *name, const char *text, const char *format) {
    const uint32_t mask = 1u << bit;
    if ((gState.uvRun.tuningsReported & mask) != 0) return;
    gState.uvRun.tuningsReported |= mask;
    constexpr int kShown = 40;
    char shown[kShown + 4];
    int n = 0;
    for (; text[n] != '\0' && n < kShown; ++n) {
        const char c = text[n];
        shown[n] = c >= ' ' && c <= '~' ? c : '?';
    }
    if (text[n] != '\0') {
        shown[n++] = '.';
        shown[n++] = '.';
        shown[n++] = '.';
    }
    shown[n] = '\0';
    logPrint(kLogWarn, "ZenqaUV", format, name, shown);
}

constexpr char kReadAsZero[] = "%s=\"%s\" is not a number: read as 0";
constexpr char kLeadingNumber[] = "%s=\"%s\" is not a number: only its leading number is read";
constexpr char kNotFinite[] = "%s=\"%s\" is not a finite number: the default is used";

// The text of a set variable: reported when it is not wholly a number.
void checkText(TuningBit bit, const char *name, const char *text, double value) {
    if (!wholeNumber(text)) report(bit, name, text, value == 0.0 ? kReadAsZero : kLeadingNumber);
}

double fromEnvironment(TuningBit bit, const char *name, double fallback) {
    const char *text = std::getenv(name);
    if (text == nullptr) return fallback;
    const double value = std::atof(text);
    if (!std::isfinite(value)) {
        report(bit, name, text, kNotFinite);
        return fallback;
    }
    checkText(bit, name, text, value);
    return value;
}

}  // namespace

EngineTuning readTuning() {
    const EngineTuning &d = kDefaultTuning;
    EngineTuning t;
    t.threshold = fromEnvironment(kThresholdBit, kTuningVariables[0], d.threshold);
    t.max = fromEnvironment(kMaximumBit, kTuningVariables[1], d.max);
    t.slope = fromEnvironment(kSlopeBit, kTuningVariables[2], d.slope);
    t.expFactor = fromEnvironment(kExpFactorBit, kTuningVariables[3], d.expFactor);
    t.expHR = fromEnvironment(kExpHRBit, kTuningVariables[4], d.expHR);
    t.expGesture = fromEnvironment(kExpGestureBit, kTuningVariables[5], d.expGesture);
    // The index scale is a 32-bit quantity: default 0.512f, overrides rounded.
    t.uvindex = d.uvindex;
    if (const char *scale = std::getenv(kTuningVariables[6])) {
        const double read = std::atof(scale);
        const float value = toFloat(read);
        if (std::isfinite(value)) {
            checkText(kIndexScaleBit, kTuningVariables[6], scale, read);
            t.uvindex = value;
        } else {
            report(kIndexScaleBit, kTuningVariables[6], scale, kNotFinite);
        }
    }
    return t;
}

}  // namespace zenqauv
