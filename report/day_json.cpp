// day_json.cpp - a local day's events in JSON, for `zenqauv day --json`, the
// almanac's JSON lines and zenqauv.day_events in Python.
//
// Given: the day's events (UT Julian dates), the zone the times are told in
// and the decimals of the second. Returned: JSON objects; every time as ISO
// 8601 with the offset in force at its own instant.
// Numerics: rates are rounded to 4 decimals of an arcsecond per second, far
// finer than anything that depends on them.
#include "report/day_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/delta_t.h"
#include "analysis/civil_time.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

// Turns a day's solar events into JSON objects, driven by one table of nine rows that fixes the
// order, names and elevations of the events. Each row except noon points at a band of crossings
// inside the given DayEvents, so that object must outlive the rows. timesOf and whyNone hide the
// difference between noon and a band; eventsJson walks the table through them, and dayJson puts
// the date, place and delta-T in front of its result.
std::vector<EventRow> eventRows(const DayEvents &ev) {
    return {
        {"astronomicalDawn", &ev.astronomical, true, "Sun's centre rising through -18 deg", "-18", -18.0},
        {"nauticalDawn", &ev.nautical, true, "rising through -12 deg", "-12", -12.0},
        {"civilDawn", &ev.civil, true, "rising through -6 deg", "-6", -6.0},
        {"sunrise", &ev.riseSet, true, "rising through -0.8333 deg (34' refraction, 16' semidiameter)",
         "-0.8333", kRiseSetElevation},
        {"solarNoon", nullptr, true, "on the meridian", "", 0.0},
        {"sunset", &ev.riseSet, false, "setting through -0.8333 deg", "-0.8333", kRiseSetElevation},
        {"civilDusk", &ev.civil, false, "setting through -6 deg", "-6", -6.0},
        {"nauticalDusk", &ev.nautical, false, "setting through -12 deg", "-12", -12.0},
        {"astronomicalDusk", &ev.astronomical, false, "setting through -18 deg", "-18", -18.0},
    };
}

// Noon is read from ev and the crossings through r.band, so r must have been built from this same
// ev or the two would describe different days.
std::vector<double> timesOf(const EventRow &r, const DayEvents &ev) {
    if (r.band == nullptr) return ev.solarNoon.found ? std::vector<double>{ev.solarNoon.jdUT} : std::vector<double>{};
    return r.up ? r.band->ups : r.band->downs;
}

// Noon carries no reason of its own: it gives None, which reasonName turns into "noTransit".
NoCrossing whyNone(const EventRow &r) {
    return r.band == nullptr ? NoCrossing::None : r.up ? r.band->whyNoUp : r.band->whyNoDown;
}

const char *reasonName(NoCrossing n) {
    switch (n) {
        case NoCrossing::AboveAllDay: return "aboveAllDay";
        case NoCrossing::BelowAllDay: return "belowAllDay";
        case NoCrossing::StartsAbove: return "startsAbove";
        case NoCrossing::EndsAbove: return "endsAbove";
        case NoCrossing::None: break;
    }
    return "noTransit";
}

const char *daylightOf(const Crossings &c) {
    // A single crossing in either direction is enough for "day and night"; aboveAllDay decides
    // only when both lists are empty.
    if (!c.ups.empty() || !c.downs.empty()) return "day and night";
    return c.aboveAllDay ? "polar day" : "polar night";
}

DaySunText daySunText(const EventSun &sun, double jdStart) {
    // Only the model road evaluates delta-T, at jdStart; a given value passes through unchanged,
    // and the civil road leaves the switch to report 0.
    switch (sun.road) {
        case EventRoad::DeltaTModel: return {deltaTSeconds(jdStart), kDeltaTModel};
        case EventRoad::DeltaTGiven: return {sun.deltaT, "given"};
        case EventRoad::Civil: break;
    }
    return {0.0, kDeltaTNone};
}

nlohmann::ordered_json eventsJson(const DayEvents &ev, const Zone &zone, int decimals) {
    // The offset is looked up for each instant, so on a day when the clocks change, times before
    // and after the change carry different offsets.
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };
    struct Moment {
        double jd;
        nlohmann::ordered_json item;
    };
    std::vector<Moment> timeline;
    nlohmann::ordered_json e, all;
    for (const EventRow &r : eventRows(ev)) {
        const std::vector<double> times = timesOf(r, ev);
        // A default-constructed json is null, so the key is present even when the event doesn't
        // happen.
        e[r.name] = times.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso(times[0]));
        if (times.empty()) {
            nlohmann::ordered_json why;
            why["reason"] = reasonName(whyNone(r));
            // Noon has no target elevation; the 0.0 in its row is a filler and must not reach the
            // output.
            if (r.band != nullptr) why["elevation"] = r.elevation;
            e[std::string(r.name) + "None"] = why;
        }
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (size_t k = 0; k < times.size(); ++k) {
            list.push_back(iso(times[k]));
            nlohmann::ordered_json item;
            item["event"] = r.name;
            item["time"] = iso(times[k]);
            if (r.band != nullptr) {
                // The rates run parallel to the times: entry k of upRates belongs to entry k of
                // ups, and likewise for the downs. A rate of 14.98765 becomes 149876.5, rounds to
                // 149877 and is stored as 14.9877.
                const double rate = (r.up ? r.band->upRates : r.band->downRates)[k];
                item["elevation"] = r.elevation;
                item["elevationRate"] = std::round(rate * 1e4) / 1e4;
            }
            timeline.push_back({times[k], item});
        }
        all[r.name] = list;
    }
    // Moments were gathered kind by kind, so they need sorting. The key is the Julian date, not
    // the printed time, which can step back when the offset changes; equal instants keep the
    // table's order.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const Moment &a, const Moment &b) { return a.jd < b.jd; });
    nlohmann::ordered_json ordered = nlohmann::ordered_json::array();
    for (const Moment &m : timeline) ordered.push_back(m.item);
    e["highestElevation"] = ev.highestElevation;
    e["highestElevationTime"] = iso(ev.highestJdUT);
    e["peakClearSkyIndex"] = ev.peakClearSkyIndex;
    e["peakClearSkyIndexTime"] = iso(ev.peakJdUT);
    e["daylight"] = daylightOf(ev.riseSet);
    e["crossings"] = all;
    e["timeline"] = ordered;
    return e;
}

nlohmann::ordered_json dayJson(const LocalDay &day, const Zone &zone, double latitude, double longitude,
                               const EventSun &sun, int decimals) {
    const DaySunText s = daySunText(sun, day.jdStart);
    nlohmann::ordered_json j;
    j["date"] = dateText(day.year, day.month, day.day);
    j["zone"] = zone.name();
    j["latitude"] = latitude;
    j["longitude"] = longitude;
    j["ozone"] = day.ozoneDU;
    j["deltaT"] = s.deltaT;
    j["deltaTSource"] = s.source;
    j["events"] = eventsJson(day.events, zone, decimals);
    return j;
}

std::string dateText(int32_t year, int32_t month, int32_t day) {
    // The widths are minimums padded with zeros: 2024, 3, 5 gives "2024-03-05", ten characters and
    // the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

}  // namespace zenqauv::report
