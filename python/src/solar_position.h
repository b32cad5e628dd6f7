// solar_position.h - the Sun's place for a series of instants and places.
#ifndef ZENQAUV_PYTHON_SOLAR_POSITION_H
#define ZENQAUV_PYTHON_SOLAR_POSITION_H

#include <cstddef>
#include <cstdint>

namespace zqpy {

// How TT is obtained from UT.
enum class DeltaTMode {
    kNone,   // the library's own road: the civil time serves as TT (sunpos_)
    kGiven,  // TT = UT + the given seconds
    kModel,  // TT = UT + the Espenak & Meeus delta-T at the instant
};

// The columns of the result, in this order, and their names in the package.
enum SolarColumn {
    kApparentElevation, kElevation, kApparentZenith, kZenith, kAzimuth, kDistance,
    kRightAscension, kDeclination, kEquationOfTime, kDeltaT, kSolarColumns
};
constexpr const char *kSolarColumnNames[] = {
    "apparent_elevation", "elevation", "apparent_zenith", "zenith", "azimuth",
    "distance", "right_ascension", "declination", "equation_of_time", "delta_t"};
static_assert(sizeof kSolarColumnNames / sizeof kSolarColumnNames[0] == kSolarColumns,
              "one name per column");

// The stride of an input of size values over n instants: 0 for one value
// (shared by all), 1 for one per instant; otherwise std::invalid_argument
// (a ValueError in Python) naming what.
std::size_t strideOf(std::size_t size, std::size_t n, const char *what);

// Given: n instants as nanoseconds since 1970-01-01T00:00 UTC (INT64_MIN for
// a missing time, which gives a row of NaN); latitude and longitude in
// degrees, each either one value (a stride of 0) or n values (a stride of 1); for kGiven
// the seconds of delta-T likewise. Returned: out[i * kSolarColumns + c] for
// every instant, and the index of the first instant outside the Sun series
// (at UT, or at TT with delta-T), or -1.
//
// With an atmosphere (pressure in millibars and temperature in deg C, each
// one value or one per instant) the refraction is the library's own, set
// through refdat_ before each instant's place, and the standard atmosphere
// is put back (refdat_ with -999) before returning; a pressure below 1 mbar
// means no air, the refracted columns then equal the geometric ones. Without
// one (nullptr) refdat_ is not called: the stored atmosphere stays as it is
// (the standard one, since every caller that sets it restores it).
struct Atmosphere {
    const double *pressure;
    std::size_t pressureStep;
    const double *temperature;
    std::size_t temperatureStep;
};
std::ptrdiff_t solarPositions(const int64_t *ns, std::size_t n, const double *lat, std::size_t latStep,
                              const double *lon, std::size_t lonStep, DeltaTMode mode,
                              const double *deltaT, std::size_t deltaTStep, double *out,
                              const Atmosphere *air = nullptr);

}  // namespace zqpy

#endif
