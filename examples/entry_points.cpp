// The two measurement entry points side by side: one run of readings through
// uv_alg, the same run again through runUVAlgorithm, and the records compared.
// The values are the same, their order differs: uv_alg has a double before
// the temperature and two integers before the result; runUVAlgorithm has one
// ignored double (spareReal) between the longitude and zoneOffset.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zenqauv/zenqauv.h>

struct Reading {
    int32_t uv, hr, gesture, hour, minute, second;
    double temperature;
};

int main() {
    // A morning at 35 N, 139.7 E, local time UT + 9 h.
    const std::array<Reading, 4> run = {{
        {2600, 300000, 1500, 9, 0, 0, 31.5},
        {2600, 120000, 9000, 10, 0, 0, 32.0},
        {2600, 700000, 200, 11, 0, 0, 33.0},
        {2600, 300000, 1500, 12, 0, 0, 34.5},
    }};
    const double latitude = 35.0, longitude = 139.7, zone = 9.0;

    std::vector<UVAlgResult> viaUvAlg(run.size()), viaRun(run.size());

    uv_reset_state(0, nullptr);
    for (std::size_t i = 0; i < run.size(); ++i) {
        const Reading &r = run[i];
        uv_alg(r.uv, r.hr, r.gesture, 2024, 7, 1, r.hour, r.minute,
               0.0 /* ignored */, r.temperature, latitude, longitude,
               0.0 /* ignored */, zone, r.second, 0 /* zoneAdjust */, 0 /* 0..12 */,
               0, 0 /* ignored */, &viaUvAlg[i]);
    }

    initAlgorithm();  // the same run again, from the same state
    for (std::size_t i = 0; i < run.size(); ++i) {
        const Reading &r = run[i];
        runUVAlgorithm(r.uv, r.hr, r.gesture, 2024, 7, 1, r.hour, r.minute,
                       r.temperature, latitude, longitude, 0.0 /* spareReal */, zone,
                       r.second, 0 /* zoneAdjust */, 0 /* 0..12 */, &viaRun[i]);
    }

    bool same = true;
    for (std::size_t i = 0; i < run.size(); ++i) {
        same = same && std::memcmp(&viaUvAlg[i], &viaRun[i], sizeof(UVAlgResult)) == 0;
        std::printf("%02d:00  UV index %7.4f  factor %.4f\n", static_cast<int>(run[i].hour),
                    viaRun[i].uvIndex, viaRun[i].correctionFactor);
    }
    std::printf("uv_alg and runUVAlgorithm give the same records: %s\n", same ? "yes" : "no");
    uv_close_state();
    return same ? 0 : 1;
}
