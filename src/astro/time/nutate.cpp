// nutate.cpp - rotation between the mean and the true equator and equinox of
// date.
//
// Given: a TDB Julian date whose sign gives the direction (>= 0: mean to
// true; < 0, the date negated: true to mean) and a vector.
// Returned: the vector in the other frame.
//
// The rotation is R1(-eps) R3(-dpsi) R1(eps0) with eps0 and eps the mean and
// true obliquity and dpsi the nutation in longitude, all from etilt_ (so it
// follows any celestial-pole offsets). All nine elements are formed before the
// vector is touched; the inverse is the transpose.
#include <cmath>

#include "common/call_lock.h"
#include "common/constants.h"
#include "common/trig.h"
#include "astro/time/time_internal.h"
#include "common/rotation.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv {

void nutate(double tjd, const double pos1[3], double pos2[3]) {
    const double date = tjd;
    const double absDate = std::fabs(date);
    const Tilt tilt = earthTilt(absDate);
    const double oblm = tilt.meanObliquity, oblt = tilt.trueObliquity, dpsi = tilt.dpsi;

    // The matrix of the last tilt is kept: one reduction turns several
    // vectors with the same nutation, and the matrix is a pure function of
    // the three angles.
    NutationMatrixMemo &memo = gState.memos.nutationMatrix;
    double *lastAngles = memo.angles;
    double (&lastMatrix)[3][3] = memo.matrix;
    if (!(memo.stored && lastAngles[0] == oblm && lastAngles[1] == oblt && lastAngles[2] == dpsi)) {
        const double mean = oblm * 3600.0 / kArcsecPerRadian;
        const double trueObl = oblt * 3600.0 / kArcsecPerRadian;
        const double psi = dpsi / kArcsecPerRadian;
        // The three angles in one run (the last slot repeats the mean
        // obliquity to fill it).
        const double x[4] = {mean, trueObl, psi, mean};
        double sn[4], cs[4];
        zenqauv::sincosRun(x, sn, cs, 4);
        const double cm = cs[0], sm = sn[0];
        const double ct = cs[1], st = sn[1];
        const double cp = cs[2], sp = sn[2];
        const double n[3][3] = {
            {cp, -sp * cm, -sp * sm},
            {sp * ct, cp * cm * ct + sm * st, cp * sm * ct - cm * st},
            {sp * st, cp * cm * st - sm * ct, cp * sm * st + cm * ct},
        };
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) lastMatrix[i][j] = n[i][j];
        }
        lastAngles[0] = oblm;
        lastAngles[1] = oblt;
        lastAngles[2] = dpsi;
        memo.stored = true;
    }
    const double (&n)[3][3] = lastMatrix;
    if (date < 0.0) {
        rotateInverse(n, pos1, pos2);
    } else {
        rotate(n, pos1, pos2);
    }
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void nutate_(const double *tjd, const double pos1[3], double pos2[3]) {
    const zenqauv::CallLock lock;
    zenqauv::nutate(*tjd, pos1, pos2);
}
