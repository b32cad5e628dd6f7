// solar_position.cpp - the Sun's refracted and geometric place at a series of
// instants, through the library's exported routines.
//
// Given: instants in UTC (nanoseconds since 1970-01-01), the observers'
// latitudes and longitudes (degrees, east positive) and how to obtain TT.
// Returned per instant: the refracted ("apparent") and geometric elevation
// and zenith distance (degrees), the azimuth from north through east
// (degrees), the distance (AU), the refracted topocentric right ascension
// (hours) and declination (degrees) on the true equator and equinox of date,
// and the delta-T used (seconds; 0 on the library's own road).
//
// Each instant is split into its UTC calendar date and the hour of day,
// hour + (minute + second / 60) / 60 with the second carrying its fraction,
// and handed on with a zero offset from UT. On the library's own road the
// refracted and the geometric place are two calls of sunpos_, exactly as the
// phone would make them. With delta-T the same chain runs with the body's
// place at TT = UT + delta-T and the sidereal time at UT: applan_, sidtim_,
// tpplan_ and zdaz_ (twice, refracted and not), as sunpos_ composes them.
//
// Numerics: all 64-bit. The elevation is 90 - zenith distance, as sunpos_
// forms it; the zenith columns are then 90 - elevation.
#include "solar_position.h"

#include <cmath>
#include <limits>

#include "delta_t.h"
#include "zenqauv/zenqauv.h"

namespace zqpy {
namespace {

constexpr int64_t kNanosPerDay = 86400LL * 1000000000LL;

struct Civil {
    int32_t year, month, day;
    double hour;
};

// Proleptic Gregorian date of a count of days from 1970-01-01, in whole
// 400-year eras of 146097 days (March-based years, so the leap day ends the
// year), then the time of day.
Civil civilFromNanos(int64_t ns) {
    int64_t days = ns / kNanosPerDay;
    int64_t rest = ns % kNanosPerDay;
    if (rest < 0) {
        rest += kNanosPerDay;
        --days;
    }
    const int64_t z = days + 719468;  // days from 0000-03-01
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);

    const int64_t hour = rest / 3600000000000LL;
    const int64_t minute = rest / 60000000000LL % 60;
    const int64_t secondNanos = rest % 60000000000LL;
    const double second = static_cast<double>(secondNanos) / 1e9;
    Civil c;
    c.year = static_cast<int32_t>(y);
    c.month = static_cast<int32_t>(m);
    c.day = static_cast<int32_t>(d);
    c.hour = static_cast<double>(hour) + (static_cast<double>(minute) + second / 60.0) / 60.0;
    return c;
}

struct Place {
    double elev, az, dist, ra, dec;
};

// The Sun's road with the body's place at TT and the sidereal time at UT.
void placeAtTT(const Civil &c, double glat, double glon, double deltaT, Place &refracted,
               Place &geometric) {
    const double zone = 0.0;
    double local;
    juldat_(&c.year, &c.month, &c.day, &c.hour, &local);
    const double jdUt = local - zone / 24.0;
    const double jdTt = jdUt + deltaT / 86400.0;

    const int32_t sun = 0, earth = 3, apparent = 1;
    const double low = 0.0, height = 0.0, noPole = 0.0;
    double ra, dec, dist, gast;
    applan_(&jdTt, &sun, &earth, &ra, &dec, &dist);
    sidtim_(&jdUt, &low, &apparent, &gast);
    tpplan_(&gast, &glon, &glat, &height, &ra, &dec, &dist);

    const int32_t options[2] = {1, 0};
    Place *places[2] = {&refracted, &geometric};
    for (int k = 0; k < 2; ++k) {
        Place &p = *places[k];
        double zd;
        p.ra = ra;
        p.dec = dec;
        p.dist = dist;
        zdaz_(&gast, &noPole, &noPole, &glon, &glat, &height, &ra, &dec, &options[k], &zd, &p.az,
              &p.ra, &p.dec);
        p.elev = 90.0 - zd;
    }
}

void placeOnLibraryRoad(const Civil &c, double glat, double glon, Place &refracted,
                        Place &geometric) {
    const double zone = 0.0;
    const int32_t on = 1, off = 0;
    sunpos_(&glat, &glon, &c.year, &c.month, &c.day, &c.hour, &zone, &on, &refracted.elev,
            &refracted.az, &refracted.dist, &refracted.ra, &refracted.dec);
    sunpos_(&glat, &glon, &c.year, &c.month, &c.day, &c.hour, &zone, &off, &geometric.elev,
            &geometric.az, &geometric.dist, &geometric.ra, &geometric.dec);
}

}  // namespace

std::ptrdiff_t solarPositions(const int64_t *ns, std::size_t n, const double *lat, std::size_t latStep,
                              const double *lon, std::size_t lonStep, DeltaTMode mode,
                              const double *deltaT, std::size_t deltaTStep, double *out) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    std::ptrdiff_t failed = -1;
    for (std::size_t i = 0; i < n; ++i) {
        double *row = out + i * kSolarColumns;
        if (ns[i] == std::numeric_limits<int64_t>::min()) {
            for (int c = 0; c < kSolarColumns; ++c) row[c] = kNaN;
            continue;
        }
        const Civil c = civilFromNanos(ns[i]);
        const double glat = lat[i * latStep];
        const double glon = lon[i * lonStep];
        Place refracted{}, geometric{};
        double dt = 0.0;
        if (mode == DeltaTMode::kNone) {
            placeOnLibraryRoad(c, glat, glon, refracted, geometric);
        } else {
            dt = mode == DeltaTMode::kGiven ? deltaT[i * deltaTStep] : zqpy::deltaT(c.year, c.month);
            placeAtTT(c, glat, glon, dt, refracted, geometric);
        }
        // The place routines fail with exactly zero distance.
        if (refracted.dist == 0.0 && failed < 0) failed = static_cast<std::ptrdiff_t>(i);
        row[kApparentElevation] = refracted.elev;
        row[kElevation] = geometric.elev;
        row[kApparentZenith] = 90.0 - refracted.elev;
        row[kZenith] = 90.0 - geometric.elev;
        row[kAzimuth] = refracted.az;
        row[kDistance] = refracted.dist;
        row[kRightAscension] = refracted.ra;
        row[kDeclination] = refracted.dec;
        row[kDeltaT] = dt;
    }
    return failed;
}

}  // namespace zqpy
