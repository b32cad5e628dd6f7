// trig_run.h - the run routines of each lane width, as the file that picks
// one of them sees them (declarations only: no inline code, so a file built
// for other instructions may include it).
//
// Given and returned as sincosRun and sincosfRun in trig.h: sine[i] and
// cosine[i] of x[i] for i < n, each bit for bit the single form's value.
#ifndef ZENQAUV_COMMON_TRIG_RUN_H
#define ZENQAUV_COMMON_TRIG_RUN_H

namespace zenqauv {
namespace trig {

// The single forms, argument by argument (what a lane step falls back to).
void sincosSingles(const double *x, double *sine, double *cosine, int n);
void sincosfSingles(const float *x, float *sine, float *cosine, int n);

#if defined(__x86_64__)
// Four lanes to a 256-bit register, eight to a step while they fit; only
// for a machine with AVX2 (trig_run_avx2.cpp).
void sincosRunAvx2(const double *x, double *sine, double *cosine, int n);
void sincosfRunAvx2(const float *x, float *sine, float *cosine, int n);
// Eight lanes to a 512-bit register, sixteen to a step while they fit; only
// for a machine with AVX-512 F, DQ and VL (trig_run_avx512.cpp).
void sincosRunAvx512(const double *x, double *sine, double *cosine, int n);
void sincosfRunAvx512(const float *x, float *sine, float *cosine, int n);
#endif

}  // namespace trig
}  // namespace zenqauv

#endif
