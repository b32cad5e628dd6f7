// limits.cpp - the span of dates the Sun series covers.
#include "analysis/limits.h"

namespace zenqauv::analysis {

bool covered(double jd, std::string &why) {
    if (jd >= kFirstCoveredJD && jd <= kLastCoveredJD) return true;
    why = std::string("the instant is outside the Sun series' range, ") + kCoveredSpan;
    return false;
}

}  // namespace zenqauv::analysis
