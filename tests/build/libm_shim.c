/* libm_shim.c - the platform's libm replaced, for LD_PRELOAD: every function
 * of <math.h> whose results IEEE 754 leaves to the implementation, in double
 * and in float.
 *
 * Given: the arguments of the trigonometric, inverse trigonometric,
 * hyperbolic, exponential, logarithmic, power and special functions (sin,
 * cos, sincos, tan, asin, acos, atan, atan2, sinh ... tanh, asinh ...
 * atanh, exp, exp2, exp10, expm1, log, log2, log10, log1p, pow, cbrt,
 * hypot, erf, erfc, lgamma, tgamma, and their float forms). Returned: the
 * same functions computed another way, in long double (x87 extended on
 * x86-64, quadruple on AArch64), rounded once to the argument's type, and
 * then moved by one unit in the last place (the lowest mantissa bit
 * flipped; zeros, infinities and NaN as they are). So every finite nonzero
 * result differs from the platform's: a library that takes any of these
 * from libm gives other bits under this shim, one with functions of its own
 * does not.
 *
 * Not replaced: sqrt and fmod, whose results IEEE 754 fixes (sqrt
 * correctly rounded, fmod exact), so that every C library gives the same
 * bits; the library may import those two. Built with -fno-builtin so that
 * no call is turned back into the platform's.
 */
#define _GNU_SOURCE
#include <math.h>
#include <stdint.h>
#include <string.h>

static double nudge(double v) {
    if (v == 0.0 || !isfinite(v)) return v;
    uint64_t b;
    memcpy(&b, &v, sizeof b);
    b ^= 1u;
    memcpy(&v, &b, sizeof v);
    return v;
}

static float nudgef(float v) {
    if (v == 0.0f || !isfinite(v)) return v;
    uint32_t b;
    memcpy(&b, &v, sizeof b);
    b ^= 1u;
    memcpy(&v, &b, sizeof v);
    return v;
}

#define ONE(name)                                                                      \
    double name(double x) { return nudge((double)name##l((long double)x)); }           \
    float name##f(float x) { return nudgef((float)name##l((long double)x)); }
#define TWO(name)                                                                      \
    double name(double y, double x) {                                                  \
        return nudge((double)name##l((long double)y, (long double)x));                 \
    }                                                                                  \
    float name##f(float y, float x) { return nudgef((float)name##l((long double)y, (long double)x)); }

ONE(sin)
ONE(cos)
ONE(tan)
ONE(asin)
ONE(acos)
ONE(atan)
ONE(sinh)
ONE(cosh)
ONE(tanh)
ONE(asinh)
ONE(acosh)
ONE(atanh)
ONE(exp)
ONE(exp2)
ONE(exp10)
ONE(expm1)
ONE(log)
ONE(log2)
ONE(log10)
ONE(log1p)
ONE(cbrt)
ONE(erf)
ONE(erfc)
ONE(lgamma)
ONE(tgamma)
TWO(atan2)
TWO(pow)
TWO(hypot)

void sincos(double x, double *s, double *c) {
    *s = sin(x);
    *c = cos(x);
}
void sincosf(float x, float *s, float *c) {
    *s = sinf(x);
    *c = cosf(x);
}
