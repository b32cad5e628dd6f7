// aberat.cpp - aberration of light, relativistic form.
//
// Given: the body's position relative to the observer (AU), the observer's
// barycentric velocity (AU/day) and the light time (days; 0: computed here
// from the position).
// Returned: the position corrected for aberration (AU).
//
// The light time also fixes the length of the position used in the angle
// between position and velocity (callers pass that of the geometric vector).
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "astro/place/place_internal.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void aberrate(const double pos1[3], const double ve[3], double tlight, double pos2[3]) {
    constexpr double c = kLightAuPerDay;
    double tl = tlight;
    double pm = tl * c;
    if (tl == 0.0) {
        pm = length3(pos1);
        tl = pm / c;
    }
    const double vm = length3(ve);
    const double beta = vm / c;
    const double cosd = dot3(pos1, ve) / (pm * vm);
    const double gammai = std::sqrt(1.0 - beta * beta);
    const double p = beta * cosd;
    const double q = (1.0 + p / (1.0 + gammai)) * tl;
    const double r = 1.0 + p;
    const double out[3] = {(gammai * pos1[0] + q * ve[0]) / r, (gammai * pos1[1] + q * ve[1]) / r,
                           (gammai * pos1[2] + q * ve[2]) / r};
    copy3(out, pos2);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void aberat_(const double pos1[3], const double ve[3], const double *tlight,
                                    double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::aberrate(pos1, ve, *tlight, pos2);
}
