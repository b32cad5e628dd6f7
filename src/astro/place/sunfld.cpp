// sunfld.cpp - deflection of light by the Sun's gravity.
//
// Given: the body's position relative to the observer (AU) and the observer's
// position relative to the Sun (AU).
// Returned: the position with the deflection applied (AU).
//
// The deflection is that of a point mass (general relativity, parameter
// gamma = 1) along the path from the body to the observer. Within about 2.9"
// of the Sun's direction or of the opposite one (|cos| > 0.9999999999) it is
// not applied and the position comes back unchanged.
#include <cmath>

#include "astro/place/place_internal.h"
#include "common/call_lock.h"
#include "common/vector3.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void deflect(const double pos1[3], const double pe[3], double pos2[3]) {
    constexpr double kMetresPerAu = 149597870000.0;
    constexpr double kGmSun = 1.32712438e+20;  // m^3/s^2
    constexpr double c = 299792458.0;          // m/s

    const double u1 = length3(pos1);
    const double e = length3(pe);
    const double u[3] = {pos1[0] / u1, pos1[1] / u1, pos1[2] / u1};
    const double eh[3] = {pe[0] / e, pe[1] / e, pe[2] / e};
    const double cosd = -dot3(eh, u);

    double dleng = 0.0;
    if (!(std::fabs(cosd) > 0.9999999999)) {
        const double sind = std::sqrt(1.0 - cosd * cosd);
        const double b = e * sind;
        const double bm = b * kMetresPerAu;
        const double pq = std::sqrt(u1 * u1 + e * e - 2.0 * u1 * e * cosd);
        const double zf = e * cosd;
        const double zi = zf - u1;
        const double xf = zf / b;
        const double xi = zi / b;
        const double delphi = (2.0 * kGmSun / (c * bm * c)) *
                              (xf / std::sqrt(1.0 + xf * xf) - xi / std::sqrt(1.0 + xi * xi));
        const double delphp = delphi / (1.0 + e / pq);
        dleng = delphp * u1 / sind;
    }
    const double out[3] = {pos1[0] + (u[0] * cosd + eh[0]) * dleng,
                           pos1[1] + (u[1] * cosd + eh[1]) * dleng,
                           pos1[2] + (u[2] * cosd + eh[2]) * dleng};
    copy3(out, pos2);
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void sunfld_(const double pos1[3], const double pe[3], double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::deflect(pos1, pe, pos2);
}
