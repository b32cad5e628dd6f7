// solar_position.cpp - the Sun's refracted and geometric place at a series of
// instants, through the command's own roads to the library.
//
// Given: instants in UTC (nanoseconds since 1970-01-01), the observers'
// latitudes and longitudes (degrees, east positive) and how to obtain TT.
// Returned per instant: the refracted ("apparent") and geometric elevation
// and zenith distance (degrees), the azimuth from north through east
// (degrees), the distance (AU), the refracted topocentric right ascension
// (hours) and declination (degrees) on the true equator and equinox of date,
// the equation of time (minutes, apparent minus mean solar time, with the Sun
// at the same TT) and the delta-T used (seconds; 0 on the library's own road).
//
// Each instant is split into its UTC calendar date and the hour of day,
// hour + (minute + second / 60) / 60 with the second carrying its fraction,
// and handed on with a zero offset from UT. On the library's own road the
// refracted and the geometric place are two calls of sunpos_, exactly as the
// phone would make them (sunPlaceCivil). With delta-T the body's place is
// taken at TT = UT + delta-T and the sidereal time at UT (sunPlaceTT), the
// UT Julian date being juldat_'s of that date and hour; the model's delta-T
// is evaluated at the same UT Julian date, as `zenqauv sun --delta-t auto`
// does.
//
// With an atmosphere each place is refracted through it by the library's
// own refraction (refdat_'s pressure and temperature), set for that place
// alone under the library's lock, so that the phone's road (sunpos_ in a
// replay, or the road above without an atmosphere) on another thread never
// sees it.
//
// Numerics: all 64-bit. The elevation is 90 - zenith distance, as sunpos_
// forms it; the zenith columns are then 90 - elevation.
#include "solar_position.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "analysis/delta_t.h"
#include "analysis/limits.h"
#include "analysis/sun_place.h"
#include "analysis/civil_time.h"
#include "zenqauv/zenqauv.h"

namespace zqpy {
namespace {

constexpr int64_t kNanosPerDay = 86400LL * 1000000000LL;

struct Civil {
    int32_t year, month, day;
    double hour;
};

// The UTC calendar date and the hour of day of an instant.
Civil civilFromNanos(int64_t ns) {
    int64_t days = ns / kNanosPerDay;
    int64_t rest = ns % kNanosPerDay;
    if (rest < 0) {
        rest += kNanosPerDay;
        --days;
    }
    const zenqauv::analysis::CivilDate date = zenqauv::analysis::civilFromDays(days);

    const int64_t hour = rest / 3600000000000LL;
    const int64_t minute = rest / 60000000000LL % 60;
    const int64_t secondNanos = rest % 60000000000LL;
    const double second = static_cast<double>(secondNanos) / 1e9;
    Civil c;
    c.year = static_cast<int32_t>(date.year);  // 1677 to 2262 for 64-bit nanoseconds
    c.month = date.month;
    c.day = date.day;
    c.hour = static_cast<double>(hour) + (static_cast<double>(minute) + second / 60.0) / 60.0;
    return c;
}

// refrac_ takes a pressure below 1 mbar as unset and falls back to the
// standard atmosphere; here it means no air at all.
constexpr double kLeastPressure = 1.0;

}  // namespace

std::size_t strideOf(std::size_t size, std::size_t n, const char *what) {
    if (size == 1) return 0;
    if (size == n) return 1;
    throw std::invalid_argument(std::string(what) + " must be one value or one per time");
}

std::ptrdiff_t solarPositions(const int64_t *ns, std::size_t n, const double *lat, std::size_t latStep,
                              const double *lon, std::size_t lonStep, DeltaTMode mode,
                              const double *deltaT, std::size_t deltaTStep, double *out,
                              const Atmosphere *air) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::ptrdiff_t failed = -1;
    std::string why;
    for (std::size_t i = 0; i < n; ++i) {
        double *row = out + i * kSolarColumns;
        if (ns[i] == std::numeric_limits<int64_t>::min()) {
            for (int c = 0; c < kSolarColumns; ++c) row[c] = kNaN;
            continue;
        }
        const Civil c = civilFromNanos(ns[i]);
        const double glat = lat[i * latStep];
        const double glon = lon[i * lonStep];
        const double jdUT = zenqauv::analysis::julianDate(c.year, c.month, c.day, c.hour);
        zenqauv::analysis::SunPlace p{};
        double dt = 0.0;
        bool airless = false, ownAir = false;
        zenqauv::analysis::Air given{};
        if (air != nullptr) {
            given = {air->pressure[i * air->pressureStep], air->temperature[i * air->temperatureStep]};
            airless = !(given.pressure >= kLeastPressure);
            ownAir = !airless;
        }
        if (mode == DeltaTMode::kNone) {
            p = ownAir ? zenqauv::analysis::sunPlaceCivil(glat, glon, c.year, c.month, c.day, c.hour, 0.0, given)
                       : zenqauv::analysis::sunPlaceCivil(glat, glon, c.year, c.month, c.day, c.hour, 0.0);
        } else {
            dt = mode == DeltaTMode::kGiven ? deltaT[i * deltaTStep] : zenqauv::analysis::deltaTSeconds(jdUT);
            p = ownAir ? zenqauv::analysis::sunPlaceTT(glat, glon, jdUT, dt, given)
                       : zenqauv::analysis::sunPlaceTT(glat, glon, jdUT, dt);
        }
        // Outside the Sun series the place routines fail, with zero distance.
        const bool outside = !zenqauv::analysis::covered(jdUT, why) || !zenqauv::analysis::covered(jdUT + dt / 86400.0, why) ||
                             p.distance == 0.0;
        if (outside && failed < 0) failed = static_cast<std::ptrdiff_t>(i);
        if (airless) {
            p.elevation = p.geometricElevation;
            p.rightAscension = p.geometricRightAscension;
            p.declination = p.geometricDeclination;
        }
        row[kApparentElevation] = p.elevation;
        row[kElevation] = p.geometricElevation;
        row[kApparentZenith] = 90.0 - p.elevation;
        row[kZenith] = 90.0 - p.geometricElevation;
        row[kAzimuth] = p.azimuth;
        row[kDistance] = p.distance;
        row[kRightAscension] = p.rightAscension;
        row[kDeclination] = p.declination;
        row[kEquationOfTime] = zenqauv::analysis::equationOfTime(jdUT, dt);
        row[kDeltaT] = dt;
    }
    return failed;
}

}  // namespace zqpy
