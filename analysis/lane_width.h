// lane_width.h - the lane width of the library's sine and cosine runs as the
// command and the Python package name it and take it from ZENQAUV_LANES.
#ifndef ZENQAUV_ANALYSIS_LANE_WIDTH_H
#define ZENQAUV_ANALYSIS_LANE_WIDTH_H

#include <string>

namespace zenqauv::analysis {

// The width in use: "sse2" (or "neon"), "avx2" or "avx512".
std::string laneWidthInUse();

// The width in use, as --version and the Python package print it: "avx512
// (offered: sse2 avx2 avx512)".
std::string laneWidthText();

// Takes a width by name ("sse2", "neon", "avx2", "avx512" or "auto") for
// every later run. False, with why set and nothing changed, for a name the
// machine or the build does not offer.
bool takeLaneWidth(const std::string &name, std::string &why);

}  // namespace zenqauv::analysis

#endif
