// spin.cpp - the Earth's rotation by a sidereal angle.
//
// Given: Greenwich sidereal time (hours) and a vector in the frame turning
// with the Earth.
// Returned: the vector on the equator and equinox the sidereal time refers to.
//
// A rotation about the z axis by the angle; its matrix is kept, because one
// reduction turns several vectors by the same angle (within 1e-12 hours).
#include <cmath>

#include "common/trig.h"
#include "common/rotation.h"
#include "zenqauv/zenqauv.h"

namespace {
bool cached = false;
double cachedAngle = 0.0;
double r[3][3];
}  // namespace

extern "C" ZENQAUV_API void spin_(const double *st, const double pos1[3], double pos2[3]) {
    const double angle = *st;
    if (!(cached && std::fabs(angle - cachedAngle) < 1e-12)) {
        const double theta = angle * 15.0 * 3600.0 / 206264.8062470964;
        const double c = zenqauv::cos(theta);
        const double s = zenqauv::sin(theta);
        r[0][0] = c;   r[0][1] = -s;  r[0][2] = 0.0;
        r[1][0] = s;   r[1][1] = c;   r[1][2] = 0.0;
        r[2][0] = 0.0; r[2][1] = 0.0; r[2][2] = 1.0;
        cachedAngle = angle;
        cached = true;
    }
    zenqauv::rotate(r, pos1, pos2);
}
