// Fuzz target: a run of measurements with any counts, dates, places, zones
// and tunings.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "zenqauv/zenqauv.h"

// Sets or clears one tuning in the environment, optionally resets the state, then makes one to
// three uv_alg calls and aborts when a result leaves its allowed range. The environment must be
// prepared before the calls and is cleared again at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    static const char *const tunings[] = {"znquv_threshold", "znquv_max", "znquv_slope",
                                          "znquv_expfactor", "znquv_expHR", "znquv_expGesture",
                                          "znquv_uvindex"};
    const char *tuning = tunings[in.ConsumeIntegralInRange<int>(0, 6)];
    // The string may hold a NUL byte; c_str() then makes setenv see only the part before it.
    const std::string text = in.ConsumeRandomLengthString(24);
    if (in.ConsumeBool()) setenv(tuning, text.c_str(), 1); else unsetenv(tuning);
    if (in.ConsumeBool()) uv_reset_state(0, nullptr);
    for (int k = in.ConsumeIntegralInRange<int>(1, 3); k > 0; --k) {
        // Zeroed on each pass, so a correction factor that was not written reads as 0.0 in the
        // check below.
        UVAlgResult r{};
        const int32_t a[9] = {in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                              in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                              in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                              in.ConsumeIntegral<int32_t>(), in.ConsumeIntegral<int32_t>(),
                              in.ConsumeIntegral<int32_t>()};
        const double t = in.ConsumeFloatingPoint<double>();
        const double lat = in.ConsumeFloatingPoint<double>();
        const double lon = in.ConsumeFloatingPoint<double>();
        const double zone = in.ConsumeFloatingPoint<double>();
        const int32_t adjust = in.ConsumeIntegral<int32_t>();
        const int32_t normalize = in.ConsumeIntegral<int32_t>();
        uv_alg(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 0.0, t, lat, lon, 0.0, zone, a[8],
               adjust, normalize, 0, 0, &r);
        // Finite inputs, any tunings: an index in range, and a factor (when
        // one was written) that is finite and at least 1.
        if (std::isfinite(t) && std::isfinite(lat) && std::isfinite(lon) && std::isfinite(zone)) {
            const double top = normalize != 0 ? 1.0 : 12.0;
            // The negated comparison also catches NaN, which fails both bounds, and signbit
            // catches -0.0, which would pass as >= 0.0.
            if (!(r.uvIndex >= 0.0 && r.uvIndex <= top) || std::signbit(r.uvIndex)) std::abort();
            const double f = r.correctionFactor;
            if (f != 0.0 && !(f >= 1.0 && std::isfinite(f))) std::abort();
        }
    }
    // The environment belongs to the process and libFuzzer runs many inputs in one process, so a
    // tuning left set would leak into the next input.
    for (const char *name : tunings) unsetenv(name);
    return 0;
}
