// Fuzz target: catalogue transformations, Hipparcos data and the mean place
// by iteration.
#include <fuzzer/FuzzedDataProvider.h>

#include "zenqauv/zenqauv.h"

// Sends one fuzzed option and nine doubles through catran_, gethip_ and mpstar_ in turn, each
// overwriting the shared out array. Nothing is compared, so only a crash, a hang or a sanitizer
// report fails an input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t option = in.ConsumeIntegral<int32_t>();
    double v[9];
    for (double &x : v) x = in.ConsumeFloatingPoint<double>();
    double out[6];
    catran_(&option, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &out[0], &out[1],
            &out[2], &out[3], &out[4], &out[5]);
    gethip_(&v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &out[0], &out[1], &out[2], &out[3], &out[4],
            &out[5]);
    const int32_t earth = in.ConsumeIntegral<int32_t>();
    // Half the inputs stay within 1e5 days, about 274 years, of J2000, where a double from the
    // full range would almost never land.
    const double date = in.ConsumeBool() ? 2451545.0 + in.ConsumeFloatingPointInRange<double>(-1e5, 1e5)
                                         : in.ConsumeFloatingPoint<double>();
    mpstar_(&date, &earth, &v[1], &v[2], &out[0], &out[1]);
    return 0;
}
