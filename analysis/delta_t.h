// delta_t.h - TT - UT from a published model of the Earth's rotation.
#ifndef ZENQAUV_ANALYSIS_DELTA_T_H
#define ZENQAUV_ANALYSIS_DELTA_T_H

namespace zenqauv::analysis {

// The model's name and the years it is stated for, as the command prints them.
constexpr const char *kDeltaTModel =
    "Espenak and Meeus (2006): observed to 2005, extrapolated after";

// The road without delta-T, as the command names it.
constexpr const char *kDeltaTNone = "none: TT taken as UT (the library's road, as in a measurement)";

// The largest size of a delta-T the command and the package take, seconds:
// a day, far beyond any value of the model over the Sun series' span.
constexpr double kDeltaTLimit = 86400.0;

// TT - UT in seconds at a UT Julian date, from the Espenak and Meeus
// polynomials. Given any finite date from 1600 on; the Sun series covers
// 1694-2296 only, so earlier pieces of the model are not carried.
double deltaTSeconds(double jdUT);

}  // namespace zenqauv::analysis

#endif
