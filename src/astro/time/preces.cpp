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

// The angles zeta, z, theta (radians) from epoch tjd1 to tjd2, into x[0..2],
// and zeta again into x[3] (a run's spare slot).
void anglesOf(double tjd1, double tjd2, double x[4]) {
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
    x[0] = zeta;
    x[1] = z;
    x[2] = theta;
    x[3] = zeta;
}

// The rotation from the sines and cosines of the angles, stored in the
// cache with its epochs.
void store(zenqauv::PrecessionCache &cache, double tjd1, double tjd2, const double sn[4],
           const double cs[4]) {
    double (&p)[3][3] = cache.matrix;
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

enum class Use { Forward, Inverse, Build };

// What a request does with the cache as it stands.
Use useOf(const zenqauv::PrecessionCache &cache, double t1, double t2) {
    if (cache.stored && near(t1, cache.from) && near(t2, cache.to)) return Use::Forward;
    if (cache.stored && near(t1, cache.to) && near(t2, cache.from)) return Use::Inverse;
    return Use::Build;
}

void apply(const zenqauv::PrecessionCache &cache, Use use, const double pos1[3], double pos2[3]) {
    const double (&p)[3][3] = cache.matrix;
    if (use == Use::Inverse) {
        zenqauv::rotateInverse(p, pos1, pos2);
    } else {
        zenqauv::rotate(p, pos1, pos2);
    }
}

}  // namespace

namespace zenqauv {

void precess(double tjd1, const double pos1[3], double tjd2, double pos2[3]) {
    PrecessionCache &cache = gState.caches.precession;
    const Use use = useOf(cache, tjd1, tjd2);
    if (use == Use::Build) {
        // The three angles in one run (the last slot repeats zeta to fill it).
        double x[4], sn[4], cs[4];
        anglesOf(tjd1, tjd2, x);
        zenqauv::sincosRun(x, sn, cs, 4);
        store(cache, tjd1, tjd2, sn, cs);
    }
    apply(cache, use, pos1, pos2);
}

void precessEach(int n, const double tjd1[], const double (*pos1)[3], double tjd2, double (*pos2)[3]) {
    constexpr int kMost = 4;
    PrecessionCache &cache = gState.caches.precession;
    // Which requests build, from the epochs alone: each request sees the
    // cache as the requests before it leave it.
    Use use[kMost];
    PrecessionCache seen = cache;
    int builds = 0;
    double x[4 * kMost], sn[4 * kMost], cs[4 * kMost];
    for (int i = 0; i < n; ++i) {
        use[i] = useOf(seen, tjd1[i], tjd2);
        if (use[i] == Use::Build) {
            anglesOf(tjd1[i], tjd2, x + 4 * builds);
            ++builds;
            seen.stored = true;
            seen.from = tjd1[i];
            seen.to = tjd2;
        }
    }
    // The angles of every rotation built in one run (each value is the one a
    // run of its own gives), then the requests in order.
    if (builds > 0) zenqauv::sincosRun(x, sn, cs, 4 * builds);
    int built = 0;
    for (int i = 0; i < n; ++i) {
        if (use[i] == Use::Build) {
            store(cache, tjd1[i], tjd2, sn + 4 * built, cs + 4 * built);
            ++built;
        }
        apply(cache, use[i], pos1[i], pos2[i]);
    }
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void preces_(const double *tjd1, const double pos1[3], const double *tjd2,
                                    double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::precess(*tjd1, pos1, *tjd2, pos2);
}
