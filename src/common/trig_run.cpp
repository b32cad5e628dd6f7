// trig_run.cpp - sines and cosines of runs of arguments.
//
// Given: n arguments x[0..n-1] (radians), double or float. Returned: their
// sines and cosines in sine[] and cosine[], each bit for bit the value of
// zenqauv::sincos or zenqauv::sincosf for that argument.
//
// Numerics: the same operations as the single forms, argument by argument;
// independent arguments let the machine overlap their work.
#include "common/trig.h"

namespace zenqauv {

void sincosRun(const double *x, double *sine, double *cosine, int n) {
    for (int i = 0; i < n; ++i) sincos(x[i], sine[i], cosine[i]);
}

void sincosfRun(const float *x, float *sine, float *cosine, int n) {
    for (int i = 0; i < n; ++i) sincosf(x[i], sine[i], cosine[i]);
}

}  // namespace zenqauv
