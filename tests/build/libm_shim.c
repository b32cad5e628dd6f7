/* libm_shim.c - the platform's sine and cosine replaced, for LD_PRELOAD.
 *
 * Given: the arguments of sin, cos, sincos, sinf, cosf and sincosf.
 * Returned: the same functions computed another way: in long double (x87
 * extended on x86-64, quadruple on AArch64) and rounded once to the
 * argument's type. The results differ from the platform's in the last bit
 * here and there; a library that takes its sines and cosines from libm gives
 * other bits under this shim, one with trigonometry of its own does not.
 * Built with -fno-builtin so that no call is turned back into the platform's.
 */
#define _GNU_SOURCE
#include <math.h>

double sin(double x) { return (double)sinl((long double)x); }
double cos(double x) { return (double)cosl((long double)x); }
void sincos(double x, double *s, double *c) {
    *s = (double)sinl((long double)x);
    *c = (double)cosl((long double)x);
}
float sinf(float x) { return (float)sinl((long double)x); }
float cosf(float x) { return (float)cosl((long double)x); }
void sincosf(float x, float *s, float *c) {
    *s = (float)sinl((long double)x);
    *c = (float)cosl((long double)x);
}
