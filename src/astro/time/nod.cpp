// nod.cpp - nutation in longitude and obliquity, IAU 1980 theory.
//
// Given: T, Julian centuries of TDB from J2000.0.
// Returned: nutation in longitude (dpsi) and in obliquity (deps), arcseconds.
//
// Numerics: the 106 terms are summed from the last to the first, smallest
// first, so the two big terms are added to sums that already hold the rest.
// Each argument is summed left to right, l first.
#include <cmath>

#include "common/call_lock.h"
#include "common/trig.h"
#include "astro/time/nutation_1980.h"
#include "astro/time/time_internal.h"
#include "common/fp.h"
#include "common/state.h"
#include "zenqauv/zenqauv.h"

namespace {

// The table widened to double once, at compile time (float to double is
// exact, so this is the value every term uses), and stored by column so that
// the arguments and the coefficients of all terms are formed in plain runs
// over arrays (which the compiler may do two or four terms at a time; each
// term still sees the same operations in the same order).
constexpr int kTerms = static_cast<int>(sizeof(zenqauv::kNutation1980) / sizeof(zenqauv::kNutation1980[0]));
struct Columns {
    double l[kTerms], lp[kTerms], f[kTerms], d[kTerms], om[kTerms];
    double a[kTerms], ap[kTerms], b[kTerms], bp[kTerms];
};
constexpr Columns widen() {
    Columns c{};
    for (int i = 0; i < kTerms; ++i) {
        const zenqauv::NutationTerm &n = zenqauv::kNutation1980[i];
        c.l[i] = n.l;
        c.lp[i] = n.lp;
        c.f[i] = n.f;
        c.d[i] = n.d;
        c.om[i] = n.om;
        c.a[i] = n.a;
        c.ap[i] = n.ap;
        c.b[i] = n.b;
        c.bp[i] = n.bp;
    }
    return c;
}
constexpr Columns kCol = widen();
static_assert(kTerms == zenqauv::kNutationTerms, "the memo holds one value per term");


}  // namespace

namespace zenqauv {

Nutation nutation1980(double t) {
    const double tc = t;
    const FundamentalArguments fa = fundamentalArguments(tc);
    const double el = fa.l, elp = fa.lp, f = fa.f, d = fa.d, om = fa.om;
    // Sidereal time and the place reductions ask for the nutation at the TT
    // and at the TDB date in turn; funarg_ serves both with the same
    // arguments (its tolerance is 1e-12 century), so only the rate terms
    // differ and the 212 function values can be reused as they are. With
    // delta-T the sidereal time's UT date is a minute from the TDB one:
    // other arguments, kept as a second set beside the first.
    NutationTrigMemo &memo = gState.memos.nutationTrig;
    const double key[5] = {el, elp, f, d, om};
    const auto holds = [&key](const NutationTrigMemo::Entry &e) {
        bool same = e.stored;
        for (int k = 0; k < 5 && same; ++k) same = sameBits(e.key[k], key[k]);
        return same;
    };
    int slot = memo.newest;
    if (!holds(memo.entries[slot])) {
        slot = 1 - slot;
        if (!holds(memo.entries[slot])) {
            // Neither set: the older entry takes the new arguments. The run
            // goes four arguments at a time; the terms past the last whole
            // step go through a step of their own, its spare slots filled
            // with the first argument.
            NutationTrigMemo::Entry &e = memo.entries[slot];
            constexpr int kWhole = kTerms / 4 * 4;
            double args[kWhole + 4];
            for (int i = 0; i < kTerms; ++i) {
                args[i] = kCol.l[i] * el + kCol.lp[i] * elp + kCol.f[i] * f + kCol.d[i] * d + kCol.om[i] * om;
            }
            for (int i = kTerms; i < kWhole + 4; ++i) args[i] = args[0];
            zenqauv::sincosRun(args, e.sines, e.cosines, kWhole);
            if (kWhole < kTerms) {
                double s[4], c[4];
                zenqauv::sincosRun(args + kWhole, s, c, 4);
                for (int i = kWhole; i < kTerms; ++i) {
                    e.sines[i] = s[i - kWhole];
                    e.cosines[i] = c[i - kWhole];
                }
            }
            for (int k = 0; k < 5; ++k) e.key[k] = key[k];
            e.stored = true;
            e.sums[0].stored = false;
            e.sums[1].stored = false;
        }
        memo.newest = slot;
    }
    NutationTrigMemo::Entry &entry = memo.entries[slot];
    const double *sines = entry.sines;
    const double *cosines = entry.cosines;
    // The sums depend on nothing but T and these function values.
    for (const NutationTrigMemo::Sums &kept : entry.sums) {
        if (kept.stored && sameBits(kept.t, tc)) return {kept.psi, kept.eps};
    }

    double psiTerms[kTerms], epsTerms[kTerms];
    for (int i = 0; i < kTerms; ++i) {
        psiTerms[i] = (kCol.a[i] + kCol.ap[i] * tc) * sines[i];
        epsTerms[i] = (kCol.b[i] + kCol.bp[i] * tc) * cosines[i];
    }
    double sumPsi = 0.0;
    double sumEps = 0.0;
    for (int i = kTerms - 1; i >= 0; --i) {
        sumPsi = psiTerms[i] + sumPsi;
        sumEps = epsTerms[i] + sumEps;
    }
    const double psi = sumPsi * 0.0001;
    const double eps = sumEps * 0.0001;
    entry.newest = 1 - entry.newest;
    entry.sums[entry.newest] = {true, tc, psi, eps};
    return {psi, eps};
}

}  // namespace zenqauv

extern "C" ZENQAUV_API void nod_(const double *t, double *dpsi, double *deps) {
    const zenqauv::CallLock lock;
    const zenqauv::Nutation n = zenqauv::nutation1980(*t);
    *dpsi = n.dpsi;
    *deps = n.deps;
}
