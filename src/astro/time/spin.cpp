// spin.cpp - the Earth's rotation by a sidereal angle.
//
// Given: Greenwich sidereal time (hours) and a vector in the frame turning
// with the Earth.
// Returned: the vector on the equator and equinox the sidereal time refers to.
//
// A rotation about the z axis by the angle; its matrix is kept, because one
// reduction turns several vectors by the same angle (within 1e-12 hours).
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "common/rotation.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void spin(double st, const double pos1[3], double pos2[3]) {
    const double angle = st;
    SpinCache &cache = gState.caches.spin;
    double (&r)[3][3] = cache.matrix;
    if (!(cache.stored && std::fabs(angle - cache.angle) < 1e-12)) {
        const double theta = angle * 15.0 * 3600.0 / kArcsecPerRadian;
        const double c = zenqauv::cos(theta);
        const double s = zenqauv::sin(theta);
        r[0][0] = c;   r[0][1] = -s;  r[0][2] = 0.0;
        r[1][0] = s;   r[1][1] = c;   r[1][2] = 0.0;
        r[2][0] = 0.0; r[2][1] = 0.0; r[2][2] = 1.0;
        cache.angle = angle;
        cache.stored = true;
    }
    rotate(r, pos1, pos2);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void spin_(const double *st, const double pos1[3], double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::spin(*st, pos1, pos2);
}
