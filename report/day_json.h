// day_json.h - a local day's events as the command's day and almanac print
// them in JSON and the Python package reads them: one builder for both.
#ifndef ZENQAUV_REPORT_DAY_JSON_H
#define ZENQAUV_REPORT_DAY_JSON_H

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/day_events.h"
#include "analysis/zone.h"

namespace zenqauv::report {

// One event of the day: a crossing of an elevation (up or down), or noon.
struct EventRow {
    const char *name;
    const analysis::Crossings *band;  // nullptr for noon
    bool up;
    const char *meaning;
    const char *level;  // the elevation, as the words give it
    double elevation;
};

// The nine events in the order of a day, dawn to dusk.
std::vector<EventRow> eventRows(const analysis::DayEvents &ev);

// Every time of the event in the day, UT Julian dates, in time order.
std::vector<double> timesOf(const EventRow &r, const analysis::DayEvents &ev);

// Why the event is missing (None when it happens).
analysis::NoCrossing whyNone(const EventRow &r);

// The reason's name in JSON: aboveAllDay, belowAllDay, startsAbove, endsAbove.
const char *reasonName(analysis::NoCrossing n);

// "day and night", "polar day" or "polar night".
const char *daylightOf(const analysis::Crossings &c);

// The Sun the events were found on, as JSON names it: the delta-T at the
// day's start (seconds; 0 on the library's road) and where it comes from.
struct DaySunText {
    double deltaT;
    std::string source;
};
DaySunText daySunText(const analysis::EventSun &sun, double jdStart);

// The events as JSON: each headline event (the first of its kind in the day)
// as a time or null, with "<name>None": {"reason", "elevation"} beside a
// null; "crossings" holding every time of each kind (keyed by kind, each
// list in time order); and "timeline", every event of the day in time order,
// each crossing with its target elevation and the rate of change of the
// Sun's geometric elevation there ("/s).
nlohmann::ordered_json eventsJson(const analysis::DayEvents &ev, const analysis::Zone &zone, int decimals);

// A day's head in JSON: the date, zone, place, ozone, the Sun searched and
// the events.
nlohmann::ordered_json dayJson(const analysis::LocalDay &day, const analysis::Zone &zone, double latitude,
                               double longitude, const analysis::EventSun &sun, int decimals);

// YYYY-MM-DD of a date.
std::string dateText(int32_t year, int32_t month, int32_t day);

}  // namespace zenqauv::report

#endif
