// trig_run.cpp - sines and cosines of runs of arguments, in the widest lanes
// the machine offers.
//
// Given: n arguments x[0..n-1] (radians), double or float. Returned: their
// sines and cosines in sine[] and cosine[], each bit for bit the value of
// zenqauv::sincos or zenqauv::sincosf for that argument.
//
// Numerics: several arguments at a time in vector lanes through the very
// templates the single forms use (trig_lanes.h), so each lane does the
// single form's operations in its order and the width never shows in a
// result. Every x86-64 and AArch64 machine has the base width: four lanes in
// two SSE2 or NEON registers (measured: faster than two lanes by a twentieth
// for doubles and a fifth for floats). An x86-64 machine with AVX2 takes
// four lanes to a register and eight to a step (trig_run_avx2.cpp); the
// choice is made once, on the first run. Nothing wider is offered on
// AArch64: SVE's registers are 128 bits on the phones this library serves,
// the width NEON already fills.
#include <atomic>
#include <cstdint>
#include <cstring>

// The helpers below pass vectors wider than SSE2's registers; they are
// internal to this file and inlined, so their calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "common/trig.h"
#include "common/trig_lanes.h"
#include "common/trig_run.h"

#ifndef ZENQAUV_PLATFORM_TRIG  // the comparison build takes its runs from the platform

namespace zenqauv {
namespace trig {

static_assert(kRunTiny == kTiny && kRunTinyF == static_cast<double>(kTinyF) &&
                  kRunShortF == static_cast<double>(kShortF),
              "the lanes' limits are the single forms'");

void sincosSingles(const double *x, double *sine, double *cosine, int n) {
    for (int i = 0; i < n; ++i) sincos(x[i], sine[i], cosine[i]);
}

void sincosfSingles(const float *x, float *sine, float *cosine, int n) {
    for (int i = 0; i < n; ++i) sincosf(x[i], sine[i], cosine[i]);
}

namespace {

void baseRun(const double *x, double *sine, double *cosine, int n) {
    runOf<4>(x, sine, cosine, n, sincosSingles);
}
void baseRunF(const float *x, float *sine, float *cosine, int n) {
    runOf<4>(x, sine, cosine, n, sincosfSingles);
}

struct RunTable {
    void (*doubles)(const double *, double *, double *, int);
    void (*floats)(const float *, float *, float *, int);
};
const RunTable kTables[] = {
    {baseRun, baseRunF},
#if defined(__x86_64__)
    {sincosRunAvx2, sincosfRunAvx2},
    {sincosRunAvx512, sincosfRunAvx512},
#endif
};
constexpr int kWidths = static_cast<int>(sizeof(kTables) / sizeof(kTables[0]));

bool available(RunWidth w) {
    switch (w) {
    case RunWidth::kBase:
        return true;
    case RunWidth::kAvx2:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case RunWidth::kAvx512:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl");
#else
        return false;
#endif
    }
    return false;
}

// The table in use; null until the first run picks the widest available.
// Every table gives the same bits, so a race between two first runs is
// harmless whichever store wins.
std::atomic<const RunTable *> gTable{nullptr};

const RunTable &table() {
    const RunTable *t = gTable.load(std::memory_order_relaxed);
    if (t != nullptr) return *t;
    t = &kTables[0];
    for (int w = kWidths - 1; w > 0; --w) {
        if (available(static_cast<RunWidth>(w))) {
            t = &kTables[w];
            break;
        }
    }
    gTable.store(t, std::memory_order_relaxed);
    return *t;
}

}  // namespace

RunWidth runWidth() { return static_cast<RunWidth>(&table() - kTables); }

bool forceRunWidth(RunWidth w) {
    if (static_cast<int>(w) >= kWidths || !available(w)) return false;
    gTable.store(&kTables[static_cast<int>(w)], std::memory_order_relaxed);
    return true;
}

bool offersRunWidth(RunWidth w) { return static_cast<int>(w) < kWidths && available(w); }

const char *runWidthName(RunWidth w) {
    switch (w) {
    case RunWidth::kBase:
#if defined(__x86_64__)
        return "sse2";
#else
        return "neon";
#endif
    case RunWidth::kAvx2:
        return "avx2";
    case RunWidth::kAvx512:
        return "avx512";
    }
    return "?";
}

}  // namespace trig

void sincosRun(const double *x, double *sine, double *cosine, int n) { trig::table().doubles(x, sine, cosine, n); }

void sincosfRun(const float *x, float *sine, float *cosine, int n) { trig::table().floats(x, sine, cosine, n); }

}  // namespace zenqauv

#endif
