// Fuzz target: calendar dates to Julian dates and back, any integers.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>

#include "zenqauv/zenqauv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int32_t y = in.ConsumeIntegral<int32_t>();
    const int32_t m = in.ConsumeIntegral<int32_t>();
    const int32_t d = in.ConsumeIntegral<int32_t>();
    const double h = in.ConsumeFloatingPoint<double>();
    double jd;
    juldat_(&y, &m, &d, &h, &jd);
    int32_t y2, m2, d2;
    double h2;
    caldat_(&jd, &y2, &m2, &d2, &h2);
    const double other = in.ConsumeFloatingPoint<double>();
    caldat_(&other, &y2, &m2, &d2, &h2);
    // Whatever the Julian date, a real calendar date comes out.
    if (m2 < 1 || m2 > 12 || d2 < 1 || d2 > 31) std::abort();
    // Every date of the years caldat_ reaches converts back to itself at 0 h.
    if (y >= -5000000 && y <= 5000000 && m >= 1 && m <= 12 && d >= 1 && d <= 28) {
        const double midnight = 0.0;
        double jd0;
        juldat_(&y, &m, &d, &midnight, &jd0);
        caldat_(&jd0, &y2, &m2, &d2, &h2);
        if (y2 != y || m2 != m || d2 != d || h2 != 0.0) std::abort();
    }
    // Inside the classic range a date converts back to itself.
    if (y >= 1600 && y <= 2400 && m >= 1 && m <= 12 && d >= 1 && d <= 28 && h == 0.0) {
        caldat_(&jd, &y2, &m2, &d2, &h2);
        if (y2 != y || m2 != m || d2 != d) std::abort();
    }
    return 0;
}
