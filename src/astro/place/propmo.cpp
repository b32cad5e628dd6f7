// propmo.cpp - a position carried along a constant space motion.
//
// Given: a position (AU) at tjd1, a velocity (AU/day), a date tjd2.
// Returned: the position at tjd2 (linear motion; no light time).
#include "astro/place/place_internal.h"
#include "common/call_lock.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void properMotion(double jdFrom, const double pos[3], const double vel[3], double jdTo,
                  double out[3]) {
    const double dt = jdTo - jdFrom;
    for (int i = 0; i < 3; ++i) out[i] = pos[i] + vel[i] * dt;
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void propmo_(const double *jd_from, const double pos_from[3],
                                    const double vel[3], const double *jd_to, double pos_to[3]) {
    const zenqauv::CallLock lock;
    zenqauv::properMotion(*jd_from, pos_from, vel, *jd_to, pos_to);
}
