// angles.cpp - right ascension and declination of a rectangular vector.
//
// Given: a position vector (any unit). Returned: right ascension (hours,
// 0 <= ra < 24) and declination (degrees). A vector along the pole has
// ra 0; the zero vector gives 0, 0.
#include "common/call_lock.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

extern "C" ZENQAUV_API void angles_(const double pos[3], double *ra, double *dec) {
    const zenqauv::CallLock lock;
    double r, d, hours, degrees;
    zenqauv::direction(pos, r, d, hours, degrees);
    *ra = hours;
    *dec = degrees;
}
