// trig_run_avx2.cpp - sines and cosines of runs of arguments in the 256-bit
// registers of AVX2 (x86-64 only; trig_run.cpp calls these only on a machine
// that has them).
//
// Given and returned as sincosRun and sincosfRun: each value bit for bit the
// single form's.
//
// Numerics: the lanes of trig_lanes.h built for AVX2 but without fused
// multiply-add (AVX2 does not bring it, and contraction is off), so every
// lane does the IEEE operations of the single forms in their order: four
// doubles to a register, two registers to a step while the run is long
// enough (two independent chains to interleave), then steps of one. The
// building blocks are compiled here under a namespace of their own, so that
// no other file can ever call a copy built for these instructions.
#include <cstdint>
#include <cstring>

#include "common/trig_run.h"

#if defined(__x86_64__) && !defined(ZENQAUV_PLATFORM_TRIG)

// The helpers pass vectors wider than the default registers; they are
// internal to this file and inlined, so their calling convention is moot.
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#if defined(__FMA__)
#error "the wide runs must not contract into fused multiply-adds"
#endif

#define ZENQAUV_TRIG_KERNEL_NAMESPACE trig_avx2
#include "common/trig_lanes.h"

namespace zenqauv {
namespace trig {

void sincosRunAvx2(const double *x, double *sine, double *cosine, int n) {
    trig_avx2::runOf<8, 4>(x, sine, cosine, n, sincosSingles);
}

void sincosfRunAvx2(const float *x, float *sine, float *cosine, int n) {
    trig_avx2::runOf<8, 4>(x, sine, cosine, n, sincosfSingles);
}

}  // namespace trig
}  // namespace zenqauv

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
