// limits.h - the places and instants the command and the Python package
// accept.
#ifndef ZENQAUV_ANALYSIS_LIMITS_H
#define ZENQAUV_ANALYSIS_LIMITS_H

#include <string>

namespace zenqauv::analysis {

// The places, degrees: latitude north, longitude east (either way round from
// Greenwich, or 0 to 360).
constexpr double kLatitudeMin = -90.0, kLatitudeMax = 90.0;
constexpr double kLongitudeMin = -180.0, kLongitudeMax = 360.0;

// The span of Julian dates at which the Sun's place can be had, and the same
// span as calendar dates. The ephemeris accepts 2340000.5 to 2560000.5, but
// the apparent place looks back by the light time, 8.4 minutes at the lower
// end (the Earth near aphelion, 1.013 AU): the place fails until then, so the
// span starts at a round 10 minutes in.
constexpr double kFirstCoveredJD = 2340000.5 + 10.0 / 1440.0;
constexpr double kLastCoveredJD = 2560000.5;
constexpr const char *kCoveredSpan = "1694-08-08T00:10Z to 2296-12-10T00:00Z";

// The Julian date (UT) of 1970-01-01 00:00, from which log instants count.
constexpr double kUnixEpochJD = 2440587.5;

// True when the instant lies in the span; otherwise false and a message
// naming the span.
bool covered(double jd, std::string &why);

}  // namespace zenqauv::analysis

#endif
