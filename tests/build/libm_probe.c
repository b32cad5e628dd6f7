/* libm_probe.c - shows whether the platform's libm functions are the ones in
 * effect: prints, for each function the shim replaces (tests/libm_shim.c),
 * its name and a checksum of the bits of its results over 20000 seeded
 * arguments in its domain, double and float forms together (sin and cos
 * also through sincos and sincosf). Run with and without the shim in
 * LD_PRELOAD, every line must differ (the shim is in effect for each). */
#define _GNU_SOURCE
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef double (*One)(double);
typedef float (*OneF)(float);
typedef double (*Two)(double, double);
typedef float (*TwoF)(float, float);

/* name, double and float forms, argument range [lo, hi] */
static const struct {
    const char *name;
    One f;
    OneF ff;
    double lo, hi;
} ones[] = {
    {"sin", sin, sinf, -100, 100},      {"cos", cos, cosf, -100, 100},      {"tan", tan, tanf, -100, 100},
    {"asin", asin, asinf, -1, 1},       {"acos", acos, acosf, -1, 1},       {"atan", atan, atanf, -100, 100},
    {"sinh", sinh, sinhf, -20, 20},     {"cosh", cosh, coshf, -20, 20},     {"tanh", tanh, tanhf, -5, 5},
    {"asinh", asinh, asinhf, -100, 100}, {"acosh", acosh, acoshf, 1, 100},  {"atanh", atanh, atanhf, -1, 1},
    {"exp", exp, expf, -80, 80},        {"exp2", exp2, exp2f, -100, 100},   {"exp10", exp10, exp10f, -30, 30},
    {"expm1", expm1, expm1f, -5, 5},    {"log", log, logf, 0, 1000},        {"log2", log2, log2f, 0, 1000},
    {"log10", log10, log10f, 0, 1000},  {"log1p", log1p, log1pf, -1, 100},  {"cbrt", cbrt, cbrtf, -1000, 1000},
    {"erf", erf, erff, -3, 3},          {"erfc", erfc, erfcf, -3, 9},       {"lgamma", lgamma, lgammaf, 0, 30},
    {"tgamma", tgamma, tgammaf, 0, 30},
};
static const struct {
    const char *name;
    Two f;
    TwoF ff;
    double lo, hi, lo2, hi2;
} twos[] = {
    {"atan2", atan2, atan2f, -10, 10, -10, 10},
    {"pow", pow, powf, 0, 10, -20, 20},
    {"hypot", hypot, hypotf, -100, 100, -100, 100},
};

static uint64_t state = 88172645463325252u;
static double next(double lo, double hi) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return lo + (double)(state >> 11) * 0x1p-53 * (hi - lo);
}

static uint64_t sum;
static void add(double v, float w) {
    uint64_t b;
    uint32_t c;
    memcpy(&b, &v, sizeof b);
    memcpy(&c, &w, sizeof c);
    sum = (sum * 1099511628211u + b) * 1099511628211u + c;
}

int main(void) {
    for (size_t k = 0; k < sizeof ones / sizeof ones[0]; ++k) {
        sum = 0;
        for (int i = 0; i < 20000; ++i) {
            const double x = next(ones[k].lo, ones[k].hi);
            add(ones[k].f(x), ones[k].ff((float)x));
        }
        printf("%s %016llx\n", ones[k].name, (unsigned long long)sum);
    }
    for (size_t k = 0; k < sizeof twos / sizeof twos[0]; ++k) {
        sum = 0;
        for (int i = 0; i < 20000; ++i) {
            const double y = next(twos[k].lo, twos[k].hi), x = next(twos[k].lo2, twos[k].hi2);
            add(twos[k].f(y, x), twos[k].ff((float)y, (float)x));
        }
        printf("%s %016llx\n", twos[k].name, (unsigned long long)sum);
    }
    sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const double x = next(-100, 100);
        double s, c;
        float sf, cf;
        sincos(x, &s, &c);
        sincosf((float)x, &sf, &cf);
        add(s, sf);
        add(c, cf);
    }
    printf("sincos %016llx\n", (unsigned long long)sum);
    return 0;
}
