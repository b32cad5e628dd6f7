// Fuzz target: the place routines of bodies and stars in any order, with
// any dates, numbers and observers.
#include <fuzzer/FuzzedDataProvider.h>

#include "zenqauv/zenqauv.h"

// Runs up to four rounds, each drawing fresh arguments and calling one of ten place routines. The
// tp and lp routines take only a time and an observer's position, so what they place comes from
// state an earlier call left, and the random order is itself under test. No result is checked; a
// crash, a hang or a sanitizer report is the failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    // An exhausted provider hands out fixed values, so the loop stops there; an empty input calls
    // nothing.
    for (int k = 0; k < 4 && in.remaining_bytes() > 0; ++k) {
        const double date = in.ConsumeBool()
                                ? 2451545.0 + in.ConsumeFloatingPointInRange<double>(-1.2e5, 1.2e5)
                                : in.ConsumeFloatingPoint<double>();
        const int32_t l = in.ConsumeIntegral<int32_t>();
        // An arbitrary integer would hardly ever be 3, the Earth number the place tests use for
        // successful calls.
        const int32_t n = in.ConsumeBool() ? 3 : in.ConsumeIntegral<int32_t>();
        double c[6], o[4];
        for (double &x : c) x = in.ConsumeFloatingPoint<double>();
        for (double &x : o) x = in.ConsumeFloatingPoint<double>();
        double ra, dec, dist;
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
            case 0: applan_(&date, &l, &n, &ra, &dec, &dist); break;
            case 1: tpplan_(&o[0], &o[1], &o[2], &o[3], &ra, &dec, &dist); break;
            case 2: vpplan_(&date, &l, &n, &ra, &dec, &dist); break;
            case 3: lpplan_(&o[0], &o[1], &o[2], &o[3], &ra, &dec, &dist); break;
            case 4: asplan_(&date, &l, &n, &ra, &dec, &dist); break;
            case 5: apstar_(&date, &n, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec); break;
            case 6: tpstar_(&o[0], &o[1], &o[2], &o[3], &ra, &dec); break;
            case 7: vpstar_(&date, &n, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec); break;
            case 8: lpstar_(&o[0], &o[1], &o[2], &o[3], &ra, &dec); break;
            default: asstar_(&date, &n, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &ra, &dec); break;
        }
    }
    return 0;
}
