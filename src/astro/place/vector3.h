// vector3.h - small helpers on 3-vectors of the place reductions.
#ifndef ZENQAUV_ASTRO_PLACE_VECTOR3_H
#define ZENQAUV_ASTRO_PLACE_VECTOR3_H

#include <cmath>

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

}  // namespace zenqauv

#endif
