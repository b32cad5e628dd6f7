// wobble.cpp - polar motion.
//
// Given: the pole coordinates x, y (arcseconds) and a vector in the
// terrestrial frame.
// Returned: the vector in the frame of the true rotation pole of date.
//
// First-order rotation: the pole offsets are a fraction of an arcsecond, so
// their squares (below 1e-11) are left out.
#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/time/time_internal.h"
#include "common/rotation.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void wobble(double x, double y, const double pos1[3], double pos2[3]) {
    const double xr = x / kArcsecPerRadian;
    const double yr = y / kArcsecPerRadian;
    const double w[3][3] = {
        {1.0, 0.0, -xr},
        {0.0, 1.0, yr},
        {xr, -yr, 1.0},
    };
    rotate(w, pos1, pos2);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void wobble_(const double *x, const double *y, const double pos1[3],
                                    double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::wobble(*x, *y, pos1, pos2);
}
