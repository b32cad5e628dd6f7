// geocen.cpp - a barycentric position moved to the observer.
//
// Given: the body's and the observer's barycentric positions (AU).
// Returned: the body's position relative to the observer (AU) and the light
// time over that distance (days, at the speed of light).
#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/place/place_internal.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

double shiftToObserver(const double pos1[3], const double pe[3], double pos2[3]) {
    const double p[3] = {pos1[0] - pe[0], pos1[1] - pe[1], pos1[2] - pe[2]};
    copy3(p, pos2);
    return length3(p) / kLightAuPerDay;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void geocen_(const double pos1[3], const double pe[3], double pos2[3],
                                    double *tlight) {
    const zenqauv::CallLock lock;
    *tlight = zenqauv::shiftToObserver(pos1, pe, pos2);
}
