// lane_width.cpp - the lane width of the sine and cosine runs, named, for
// the front-ends: which one runs, which ones the machine offers, and forcing
// one by name.
//
// Given: a width's name ("sse2" or "neon", "avx2", "avx512", "auto").
// Returned: the name in use; the names on offer; whether a name was taken.
// No numerics: every width gives the same bits (trig_run.cpp).
#include "common/trig.h"
#include "engine/zenqauv_astro.h"

#ifndef ZENQAUV_PLATFORM_TRIG

namespace zenqauv {
namespace {

using trig::RunWidth;
constexpr RunWidth kWidths[] = {RunWidth::kBase, RunWidth::kAvx2, RunWidth::kAvx512};

// The C library's strcmp is not among the imports the shipped library may
// have: names are compared here.
bool sameName(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

RunWidth widest() {
    RunWidth best = RunWidth::kBase;
    for (RunWidth w : kWidths) {
        if (trig::offersRunWidth(w)) best = w;
    }
    return best;
}

}  // namespace

const char *laneWidth() { return trig::runWidthName(trig::runWidth()); }

const char *laneWidthsOffered() {
    // Each width comes with the narrower ones (AVX-512 with AVX2).
    switch (widest()) {
    case RunWidth::kAvx512:
        return "sse2 avx2 avx512";
    case RunWidth::kAvx2:
        return "sse2 avx2";
    case RunWidth::kBase:
        break;
    }
#if defined(__x86_64__)
    return "sse2";
#else
    return "neon";
#endif
}

bool forceLaneWidth(const char *name) {
    if (name == nullptr) return false;
    if (sameName(name, "auto")) return trig::forceRunWidth(widest());
    for (RunWidth w : kWidths) {
        if (sameName(name, trig::runWidthName(w))) return trig::forceRunWidth(w);
    }
    return false;
}

}  // namespace zenqauv

#endif
