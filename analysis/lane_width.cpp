// lane_width.cpp - the lane width of the sine and cosine runs, by name.
//
// Given: a width's name. Returned: whether it was taken, and why not.
// Every width gives the same bits: a width forced narrower changes the speed
// of every routine and nothing else, which is what the tests and the speed
// comparisons force it for.
#include "analysis/lane_width.h"

#include "zenqauv_astro.h"

namespace zenqauv::analysis {

std::string laneWidthInUse() { return laneWidth(); }

std::string laneWidthText() {
    return std::string(laneWidth()) + " (offered: " + laneWidthsOffered() + ")";
}

bool takeLaneWidth(const std::string &name, std::string &why) {
    if (forceLaneWidth(name.c_str())) return true;
    why = std::string(kLaneWidthVariable) + ": \"" + name.substr(0, 40) +
          "\" is not a lane width of this machine (" + laneWidthsOffered() + ", or auto)";
    return false;
}

}  // namespace zenqauv::analysis
