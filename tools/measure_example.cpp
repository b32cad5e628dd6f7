// measure_example.cpp - one measurement through the shipped library, printed.
//
// Usage: zenqauv-example [uv hr gesture year month day hour minute second
//                         temperature latitude longitude zoneOffset zoneAdjust normalize]
// Without arguments it runs a June noon measurement at 45 N 7 E (UT+2).
#include <cstdio>
#include <cstdlib>

#include "zenqauv/zenqauv.h"

// Runs one measurement through the library and prints its inputs, the return value and the
// thirteen fields of the result record. The inputs are either the built-in defaults or fifteen
// command-line values that replace all of them; another argument count prints the usage text and
// exits with 2. The version text is fetched separately, before the measurement.
int main(int argc, char **argv) {
    int32_t uv = 2000, hr = 800000, gesture = 5000;
    int32_t year = 2024, month = 6, day = 15, hour = 13, minute = 30, second = 45;
    double temperature = 25.0, latitude = 45.0, longitude = 7.0, zoneOffset = 2.0;
    int32_t zoneAdjust = 0, normalize = 0;
    // The program name plus 15 values; there is no partial override of the defaults.
    if (argc == 16) {
        // The order must match the usage text: entry 0 takes argv[1] and entry 8, the second,
        // takes argv[9].
        int32_t *ints[] = {&uv, &hr, &gesture, &year, &month, &day, &hour, &minute, &second};
        for (int i = 0; i < 9; ++i) *ints[i] = static_cast<int32_t>(std::strtol(argv[1 + i], nullptr, 10));
        temperature = std::strtod(argv[10], nullptr);
        latitude = std::strtod(argv[11], nullptr);
        longitude = std::strtod(argv[12], nullptr);
        zoneOffset = std::strtod(argv[13], nullptr);
        zoneAdjust = static_cast<int32_t>(std::strtol(argv[14], nullptr, 10));
        normalize = static_cast<int32_t>(std::strtol(argv[15], nullptr, 10));
    } else if (argc != 1) {
        std::fprintf(stderr,
                     "usage: %s [uv hr gesture year month day hour minute second temperature "
                     "latitude longitude zoneOffset zoneAdjust normalize]\n",
                     argv[0]);
        return 2;
    }

    // Room for the four characters of the version and their terminator, with three bytes to spare.
    char version[8];
    getUVAlgVersion(version);
    UVAlgResult r{};
    // The second is passed after zoneOffset, not next to the minute, so check positions against
    // the declaration when changing this call.
    const int32_t rc = uv_alg(uv, hr, gesture, year, month, day, hour, minute, 0.0, temperature,
                              latitude, longitude, 0.0, zoneOffset, second, zoneAdjust, normalize,
                              0, 0, &r);

    std::printf("ZenqaUV algorithm %s\n", version);
    // Both zone terms are printed with their signs, so the defaults 2.0 and 0 appear as UT+2+0 h.
    std::printf("measurement  uv=%d hr=%d gesture=%d  %04d-%02d-%02d %02d:%02d:%02d  UT%+g%+d h\n",
                uv, hr, gesture, year, month, day, hour, minute, second, zoneOffset, zoneAdjust);
    std::printf("             %.2f C at %.4f, %.4f  (scale %s)\n", temperature, latitude,
                longitude, normalize != 0 ? "0..1" : "0..12");
    // The return value is shown but not acted on: the record is printed and the exit status is 0
    // whatever it is.
    std::printf("return value %d\n", rc);
    std::printf(" 1 uvLevelWeighted      %14.7f\n", r.uvLevelWeighted);
    std::printf(" 2 reserved             %14.7f\n", r.reserved);
    std::printf(" 3 uvIndex              %14.7f\n", r.uvIndex);
    std::printf(" 4 uvLevel              %14.7f\n", r.uvLevel);
    std::printf(" 5 uvLevelWeightedCopy  %14.7f\n", r.uvLevelWeightedCopy);
    std::printf(" 6 correctionFactor     %14.7f\n", r.correctionFactor);
    std::printf(" 7 zoneTotal            %14.7f  h\n", r.zoneTotal);
    std::printf(" 8 sunElevation         %14.7f  deg (refracted)\n", r.sunElevation);
    std::printf(" 9 sunAzimuth           %14.7f  deg from north through east\n", r.sunAzimuth);
    std::printf("10 sunDistance          %14.7f  AU\n", r.sunDistance);
    std::printf("11 sunRightAscension    %14.7f  h (topocentric, true equinox of date)\n",
                r.sunRightAscension);
    std::printf("12 sunDeclination       %14.7f  deg\n", r.sunDeclination);
    std::printf("13 zoneAdjustEcho       %14.7f\n", r.zoneAdjustEcho);
    return 0;
}
