// angles.cpp - right ascension and declination of a rectangular vector.
//
// Given: a position vector (any unit). Returned: right ascension (hours,
// 0 <= ra < 24) and declination (degrees). A vector along the pole has
// ra 0; the zero vector gives 0, 0.
#include <cmath>

#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void angles_(const double pos[3], double *ra, double *dec) {
    constexpr double kArcsecPerRadian = 206264.8062470964;
    const double x = pos[0], y = pos[1], z = pos[2];
    const double xyproj = std::sqrt(x * x + y * y);
    const double r = xyproj > 0.0 ? std::atan2(y, x) : 0.0;
    double hours = (r * kArcsecPerRadian) / 54000.0;
    if (hours < 0.0) hours += 24.0;
    // A tiny negative angle becomes exactly 24 after the shift.
    if (hours >= 24.0) hours -= 24.0;
    const double d = std::atan2(z, xyproj);
    *ra = hours;
    *dec = (d * kArcsecPerRadian) / 3600.0;
}
