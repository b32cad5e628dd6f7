// local_day.cpp - one local day of a zone and its events, as the command's
// day and almanac and the Python package's day functions all take it.
//
// Given: latitude, longitude (degrees, east positive), a zone, a local date
// and the Sun to search. Returned: the day's span as UT Julian dates, the
// climatology's total ozone (DU, the engine's own table: the clear-sky UV
// index of the day's peak is under it) and the events.
// Numerics: as findDayEvents; the span comes from Zone::daySpan.
#include <cmath>
#include <string>

#include "analysis/day_events.h"
#include "analysis/limits.h"
#include "analysis/sun_place.h"
#include "analysis/civil_time.h"
#include "analysis/zone.h"
#include "zenqauv_engine.h"

namespace zenqauv::analysis {

bool findLocalDay(double latitude, double longitude, const Zone &zone, int32_t year, int32_t month,
                  int32_t day, const EventSun &sun, LocalDay &out, std::string &why) {
    out.year = year;
    out.month = month;
    out.day = day;
    if (!zone.daySpan(year, month, day, out.jdStart, out.jdEnd, why) || !covered(out.jdStart, why) ||
        !covered(out.jdEnd, why)) {
        return false;
    }
    out.ozoneDU = static_cast<double>(zenqauv::climatologyOzone(latitude, month, day, nullptr, nullptr));
    out.events = findDayEvents(latitude, longitude, year, month, day, out.jdStart, out.jdEnd, out.ozoneDU, sun);
    return true;
}

std::vector<DayPoint> sampleLocalDay(const LocalDay &day, double latitude, double longitude,
                                     double stepMinutes) {
    const float ozone = zenqauv::climatologyOzone(latitude, day.month, day.day, nullptr, nullptr);
    const double zoneAtStart = (julianDate(day.year, day.month, day.day, 0.0) - day.jdStart) * 24.0;
    const double spanMinutes = (day.jdEnd - day.jdStart) * 1440.0;
    std::vector<DayPoint> points;
    const int steps = static_cast<int>(std::floor(spanMinutes / stepMinutes + 1e-6));
    for (int i = 0; i <= steps; ++i) {
        const double hour = static_cast<double>(i) * stepMinutes / 60.0;
        const SunPlace p = sunPlaceCivil(latitude, longitude, day.year, day.month, day.day, hour, zoneAtStart);
        const double coefficient =
            p.elevation >= 0.0
                ? static_cast<double>(
                      zenqauv::conversionCoefficient(ozone, zenqauv::zenithAngle(p.elevation), nullptr))
                : 0.0;
        points.push_back({hour, day.jdStart + hour / 24.0, p.elevation, p.azimuth, day.ozoneDU, coefficient,
                          clearSkyIndex(p.elevation, day.ozoneDU)});
    }
    return points;
}

}  // namespace zenqauv::analysis
