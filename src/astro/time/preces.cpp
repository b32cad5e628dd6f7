// preces.cpp - precession between two epochs, IAU 1976.
//
// Given: the starting epoch (TDB Julian date), a vector on the mean equator
// and equinox of that epoch, and the final epoch.
// Returned: the vector on the mean equator and equinox of the final epoch.
//
// The angles zeta, z and theta (Lieske et al. 1977) are polynomials in the
// starting epoch T and the interval t, both in Julian centuries. The last
// rotation is kept with its two epochs: asked again for the same pair (within
// 1e-8 day) it is applied as it stands, asked for the reversed pair its
// transpose, the inverse rotation, is applied and the cache left alone. The
// forward test comes first.
//
// The input is read in full before the output is written, so the two
// vectors may share storage.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "common/rotation.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

using zenqauv::kArcsecPerRadian;
using zenqauv::kDaysPerJulianCentury;
using zenqauv::kJ2000;

bool near(double a, double b) { return std::fabs(a - b) < 1e-8; }

void build(zenqauv::PrecessionCache &cache, double tjd1, double tjd2) {
    double (&p)[3][3] = cache.matrix;
    const double tt = (tjd1 - kJ2000) / kDaysPerJulianCentury;
    const double t = (tjd2 - tjd1) / kDaysPerJulianCentury;
    const double tt2 = tt * tt;
    const double t2 = t * t;
    const double t3 = t2 * t;

    const double zeta = (((tt * 1.39656 + 2306.2181) - tt2 * 0.000139) * t +
                         (0.30188 - tt * 0.000344) * t2 + t3 * 0.017998) /
                        kArcsecPerRadian;
    const double z = (((tt * 1.39656 + 2306.2181) - tt2 * 0.000139) * t +
                      (tt * 0.000066 + 1.09468) * t2 + t3 * 0.018203) /
                     kArcsecPerRadian;
    const double theta = (((2004.3109 - tt * 0.8533) - tt2 * 0.000217) * t +
                          (-0.42665 - tt * 0.000217) * t2 - t3 * 0.041833) /
                         kArcsecPerRadian;

    // The three angles in one run (the last slot repeats zeta to fill it).
    const double x[4] = {zeta, z, theta, zeta};
    double sn[4], cs[4];
    zenqauv::sincosRun(x, sn, cs, 4);
    const double cz = cs[0], sz = sn[0];
    const double czz = cs[1], szz = sn[1];
    const double ct = cs[2], st = sn[2];

    p[0][0] = cz * ct * czz - sz * szz;
    p[0][1] = -sz * ct * czz - cz * szz;
    p[0][2] = -st * czz;
    p[1][0] = cz * ct * szz + sz * czz;
    p[1][1] = cz * czz - sz * ct * szz;
    p[1][2] = -st * szz;
    p[2][0] = cz * st;
    p[2][1] = -sz * st;
    p[2][2] = ct;

    cache.from = tjd1;
    cache.to = tjd2;
    cache.stored = true;
}

}  // namespace

namespace zenqauv {

void precess(double tjd1, const double pos1[3], double tjd2, double pos2[3]) {
    const double t1 = tjd1;
    const double t2 = tjd2;
    PrecessionCache &cache = gState.caches.precession;
    bool inverse = false;
    if (cache.stored && near(t1, cache.from) && near(t2, cache.to)) {
        inverse = false;
    } else if (cache.stored && near(t1, cache.to) && near(t2, cache.from)) {
        inverse = true;
    } else {
        build(cache, t1, t2);
    }
    const double (&p)[3][3] = cache.matrix;

    if (inverse) {
        rotateInverse(p, pos1, pos2);
    } else {
        rotate(p, pos1, pos2);
    }
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void preces_(const double *tjd1, const double pos1[3], const double *tjd2,
                                    double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::precess(*tjd1, pos1, *tjd2, pos2);
}
