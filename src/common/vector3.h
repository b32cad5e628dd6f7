// vector3.h - small helpers on 3-vectors and angles shared by the routines.
#ifndef ZENQAUV_COMMON_VECTOR3_H
#define ZENQAUV_COMMON_VECTOR3_H

#include <cmath>

#include "common/constants.h"
#include "common/libm.h"

namespace zenqauv {

// Euclidean length, sum of squares taken x, y, z in turn.
inline double length3(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

inline double dot3(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void copy3(const double from[3], double to[3]) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// An angle brought into [0, full) by two tests in this order: below 0, add a
// turn; then, at a full turn or more, take one off (a tiny negative angle
// becomes exactly a full turn after the first test).
inline double wrapTurn(double x, double full) {
    if (x < 0.0) x += full;
    if (x >= full) x -= full;
    return x;
}

// Direction of a vector: right ascension r and declination d in radians and
// as hours in [0, 24) and degrees in [-90, 90]. A vector without an
// equatorial component has r = 0. A tiny negative angle that becomes exactly
// 24 h after the shift is taken to 0. The arcsecond constant lies one unit in
// the last place above 648000 / pi, so the pole itself, atan2 = pi/2, comes
// out one unit above 90 degrees: it is held at +-90.
inline void direction(const double v[3], double &r, double &d, double &hours, double &degrees) {
    const double xyproj = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    r = xyproj > 0.0 ? zenqauv::atan2(v[1], v[0]) : 0.0;
    hours = wrapTurn((r * kArcsecPerRadian) / 54000.0, 24.0);
    d = zenqauv::atan2(v[2], xyproj);
    degrees = (d * kArcsecPerRadian) / 3600.0;
    if (degrees > 90.0) {
        degrees = 90.0;
    } else if (degrees < -90.0) {
        degrees = -90.0;
    }
}

}  // namespace zenqauv

#endif
