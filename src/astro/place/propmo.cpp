// propmo.cpp - a position carried along a constant space motion.
//
// Given: a position (AU) at tjd1, a velocity (AU/day), a date tjd2.
// Returned: the position at tjd2 (linear motion; no light time).
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void propmo_(const double *tjd1, const double pos1[3], const double vel1[3],
                                    const double *tjd2, double pos2[3]) {
    const double dt = *tjd2 - *tjd1;
    for (int i = 0; i < 3; ++i) pos2[i] = pos1[i] + vel1[i] * dt;
}
