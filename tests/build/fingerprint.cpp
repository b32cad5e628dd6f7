// fingerprint.cpp - the outputs of a fixed set of measurements and
// astrometric calls, printed exactly (C99 hexadecimal floats), one line each.
//
// Run on each architecture; tests/fingerprint_check.cmake compares the lines
// with the recorded ones in tests/data/fingerprint.txt.
#include <cinttypes>
#include <cstdio>

#include "zenqauv/zenqauv.h"

namespace {

// Prints n values with %a, which shows a double's exact binary value, so a change in the last bit
// changes the line. v must hold at least n doubles.
void line(const char *name, const double *v, int n) {
    std::printf("%s", name);
    for (int i = 0; i < n; ++i) std::printf(" %a", v[i]);
    std::printf("\n");
}

}  // namespace

int main() {
    // Measurements over a year and the globe.
    const struct {
        // The seconds s are stored with the time here but passed to uv_alg after the zone.
        int32_t uv, hr, gesture, y, mo, d, h, mi, s;
        double t, lat, lon, zone;
        int32_t adj, norm;
    } runs[] = {
        {2000, 800000, 5000, 2024, 6, 15, 13, 30, 45, 25.0, 45.0, 7.0, 2.0, 0, 0},
        {2000, 800000, 5000, 2024, 6, 15, 13, 30, 45, 25.0, 45.0, 7.0, 1.75, 0, 0},
        {2600, 300000, 1500, 2024, 7, 1, 12, 0, 0, 31.5, 35.0, 139.7, 9.0, 0, 1},
        {0, 0, 0, 2023, 12, 21, 12, 0, 0, 25.0, -33.9, 18.4, 2.0, 0, 0},
        {15000, 120000, 9000, 2025, 3, 20, 10, 15, 0, 67.5, 0.5, -78.5, -5.25, 0, 0},
        {900, 700000, 200, 2030, 9, 1, 23, 0, 0, 10.0, 60.2, 24.9, 3.0, 0, 0},
        {4000, 50000, 4000, 1990, 1, 5, 9, 45, 30, 40.0, -70.0, -60.0, -3.0, -1, 1},
    };
    // Called once, not before each run, so any state uv_alg keeps passes from one measurement to
    // the next and the order of runs matters.
    uv_reset_state(0, nullptr);
    for (const auto &r : runs) {
        // Zeroed, so fields the call leaves alone still print the same.
        UVAlgResult out{};
        uv_alg(r.uv, r.hr, r.gesture, r.y, r.mo, r.d, r.h, r.mi, 0.0, r.t, r.lat, r.lon, 0.0,
               r.zone, r.s, r.adj, r.norm, 0, 0, &out);
        // Takes thirteen consecutive doubles from uvLevelWeighted on, so the field order of
        // UVAlgResult is part of the recorded line.
        line("uv_alg", &out.uvLevelWeighted, 13);
    }

    // Six steps add 219999.6 days, just under the span of 220000, so rounding cannot drop the
    // seventh and last date.
    for (double d = 2340000.5; d <= 2560000.5; d += 36666.6) {
        double v[8];
        double el[21], rs[13];
        sun_(&d, el, rs);
        v[0] = rs[0];
        v[1] = rs[3];
        v[2] = rs[10];
        line("sun_", v, 3);
        const int32_t earth = 3, origin = 0;
        int32_t err;
        double pos[3], vel[3];
        solsys_(&d, &earth, &origin, pos, vel, &err);
        line("solsys_", pos, 3);
        const int32_t sun = 0;
        applan_(&d, &sun, &earth, &v[0], &v[1], &v[2]);
        const double lon = 7.0, lat = 45.0, ht = 120.0;
        tpplan_(&d, &lon, &lat, &ht, &v[3], &v[4], &v[5]);
        line("applan_tpplan_", v, 6);
        const double ra = 6.7524769, dec = -16.7161167, pmra = -3.8005, pmdec = -122.307,
                     px = 0.37921, rv = -5.5;
        apstar_(&d, &earth, &ra, &dec, &pmra, &pmdec, &px, &rv, &v[0], &v[1]);
        // Takes the position apstar_ just left in v[0] and v[1], and writes v[2] and v[3]; zdaz_
        // below reads the first two again.
        mpstar_(&d, &earth, &v[0], &v[1], &v[2], &v[3]);
        line("apstar_mpstar_", v, 4);
        // The calls take their arguments by address, so even constants need named variables.
        const double zero = 0.0;
        const int32_t refr = 1;
        zdaz_(&d, &zero, &zero, &lon, &lat, &ht, &v[0], &v[1], &refr, &v[4], &v[5], &v[6], &v[7]);
        line("zdaz_", v + 4, 4);
        double oblm, oblt, ee, dpsi, deps;
        etilt_(&d, &oblm, &oblt, &ee, &dpsi, &deps);
        const double tilt[5] = {oblm, oblt, ee, dpsi, deps};
        line("etilt_", tilt, 5);
        const int32_t apparent = 1;
        sidtim_(&d, &zero, &apparent, &v[0]);
        line("sidtim_", v, 1);
    }
    return 0;
}
