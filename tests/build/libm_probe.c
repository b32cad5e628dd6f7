/* libm_probe.c - shows whether the platform's sine and cosine are the ones in
 * effect: prints a checksum of the bits of sin, cos, sincos, sinf, cosf and
 * sincosf over 200000 seeded arguments. Run with and without the shim in
 * LD_PRELOAD, the two checksums must differ (the shim is in effect). */
#define _GNU_SOURCE
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    uint64_t state = 88172645463325252u, sum = 0;
    for (int i = 0; i < 200000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double x = (double)(state >> 11) * 0x1p-53 * 200.0 - 100.0;
        const float xf = (float)x;
        double v[4];
        float w[4];
        sincos(x, &v[0], &v[1]);
        v[2] = sin(x);
        v[3] = cos(x);
        sincosf(xf, &w[0], &w[1]);
        w[2] = sinf(xf);
        w[3] = cosf(xf);
        uint64_t b;
        for (int k = 0; k < 4; ++k) {
            memcpy(&b, &v[k], sizeof b);
            sum = sum * 1099511628211u + b;
            uint32_t c;
            memcpy(&c, &w[k], sizeof c);
            sum = sum * 1099511628211u + c;
        }
    }
    printf("%016llx\n", (unsigned long long)sum);
    return 0;
}
