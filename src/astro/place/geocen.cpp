// geocen.cpp - a barycentric position moved to the observer.
//
// Given: the body's and the observer's barycentric positions (AU).
// Returned: the body's position relative to the observer (AU) and the light
// time over that distance (days; c = 173.14463348 AU/day).
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void geocen_(const double pos1[3], const double pe[3], double pos2[3],
                                    double *tlight) {
    const double p[3] = {pos1[0] - pe[0], pos1[1] - pe[1], pos1[2] - pe[2]};
    zenqauv::copy3(p, pos2);
    *tlight = zenqauv::length3(p) / 173.14463348;
}
