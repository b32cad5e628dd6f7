// Fuzz target: the bilinear lookup with any counts and coordinates over
// tables the target owns (counts never exceed what the arrays hold).
#include <fuzzer/FuzzedDataProvider.h>

#include "zenqauv/zenqauv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    float rows[8], cols[8], table[64];
    const int32_t nr = in.ConsumeIntegralInRange<int32_t>(-3, 8);
    const int32_t nc = in.ConsumeIntegralInRange<int32_t>(-3, 8);
    for (float &v : rows) v = in.ConsumeFloatingPoint<float>();
    for (float &v : cols) v = in.ConsumeFloatingPoint<float>();
    for (float &v : table) v = in.ConsumeFloatingPoint<float>();
    const float r = in.ConsumeFloatingPoint<float>();
    const float c = in.ConsumeFloatingPoint<float>();
    interp2d(rows, cols, table, nr, nc, r, c);
    interp2d(gLatitudes, gDateIndexes, gOzoneTable, 18, 14, r, c);
    interp2d(gAltitudes, gSolarAngles, g_ozone_cftable_7, 12, 24, r, c);
    return 0;
}
