// Fuzz target: zenith distance and azimuth with refraction, for any stored
// atmosphere.
#include <fuzzer/FuzzedDataProvider.h>

#include "zenqauv/zenqauv.h"

// Stores a fuzzed pressure and temperature with refdat_ first, then runs zdaz_ and refrac_ against
// that atmosphere without checking their outputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    double v[10];
    for (double &x : v) x = in.ConsumeFloatingPoint<double>();
    // An arbitrary integer would almost never be 1, so half the inputs force it.
    const int32_t refr = in.ConsumeBool() ? 1 : in.ConsumeIntegral<int32_t>();
    const double p = in.ConsumeFloatingPoint<double>(), t = in.ConsumeFloatingPoint<double>();
    const double zero = 0.0;
    refdat_(&p, &t, &zero, &zero);
    double zd, az, rar, decr;
    zdaz_(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &refr, &zd, &az, &rar, &decr);
    double r;
    refrac_(&v[8], &v[9], &r);
    return 0;
}
