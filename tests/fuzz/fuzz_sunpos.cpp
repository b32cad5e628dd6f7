// Fuzz target: the Sun's elevation for any place, date, hour and zone.
#include <fuzzer/FuzzedDataProvider.h>

#include "zenqauv/zenqauv.h"

// Makes a single sunpos_ call with unfiltered inputs and ignores its five outputs, so only a
// crash, a hang or a sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const double lat = in.ConsumeFloatingPoint<double>();
    const double lon = in.ConsumeFloatingPoint<double>();
    // Year, month and day are not clamped, so impossible dates such as month 0 or day -5 reach the
    // routine too.
    const int32_t y = in.ConsumeIntegral<int32_t>();
    const int32_t m = in.ConsumeIntegral<int32_t>();
    const int32_t d = in.ConsumeIntegral<int32_t>();
    const double hour = in.ConsumeFloatingPoint<double>();
    const double zone = in.ConsumeFloatingPoint<double>();
    const int32_t refr = in.ConsumeIntegral<int32_t>();
    double elev, az, dist, ra, dec;
    sunpos_(&lat, &lon, &y, &m, &d, &hour, &zone, &refr, &elev, &az, &dist, &ra, &dec);
    return 0;
}
