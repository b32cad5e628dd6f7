/* A measurement run of the UV engine, as a sensor service makes it: reset
 * at the start, one uv_alg call per reading, close at the end. Three
 * readings through a June day at 45 N, 7 E, local time UT + 2 h. */
#include <stdio.h>
#include <zenqauv/zenqauv.h>

int main(void)
{
    static const int hours[] = {9, 11, 13};
    UVAlgResult r;
    size_t i;

    uv_reset_state(0, NULL); /* start of a run: one log line, version file */
    for (i = 0; i < sizeof hours / sizeof hours[0]; i++) {
        uv_alg(2000, 800000, 5000,        /* UV, HR and gesture counts */
               2024, 6, 15, hours[i], 30, /* local date, hour, minute */
               0.0,                       /* ignored */
               25.0, 45.0, 7.0,           /* sensor temperature (C), latitude, longitude */
               0.0, 2.0,                  /* ignored; local time - UT, hours */
               45, 0, 0,                  /* second; whole hours added to the offset; 0..12 scale */
               0, 0, &r);                 /* ignored, ignored; the result */
        printf("%02d:30:45  Sun %8.4f deg high, azimuth %8.4f deg  UV index %.4f  factor %.4f\n",
               hours[i], r.sunElevation, r.sunAzimuth, r.uvIndex, r.correctionFactor);
    }
    uv_close_state();
    return 0;
}
