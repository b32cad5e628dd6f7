/* The public header from C: compiles as C11 and links against the library. */
#include <stdio.h>
#include <zenqauv/zenqauv.h>

int main(void) {
    const int32_t y = 2000, m = 1, d = 1;
    const double noon = 12.0;
    double jd = 0.0;
    UVAlgResult r;
    juldat_(&y, &m, &d, &noon, &jd);
    if (jd != 2451545.0) return 1;
    if (uv_alg(2000, 800000, 5000, 2024, 6, 15, 13, 30, 0.0, 25.0, 45.0, 7.0, 0.0, 2.0, 45, 0, 0,
               0, 0, &r) != 1) {
        return 2;
    }
    printf("uvIndex %.7f sunElevation %.6f\n", r.uvIndex, r.sunElevation);
    return r.sunElevation > 68.34 && r.sunElevation < 68.35 ? 0 : 3;
}
