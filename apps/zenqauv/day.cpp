// day.cpp - `zenqauv day`: the Sun's events of a local day (rise and set,
// twilight, noon, highest elevation, peak clear-sky UV index) and the Sun,
// the ozone and the UV conversion over the day, as text, CSV or JSON, and
// optionally as a chart; or, over a range of dates, an almanac of one row of
// events per day (CSV or JSON lines), written as each day is found.
//
// The zone is a fixed offset or a tz database region; each time is printed
// with the offset in force at its instant, and a day runs from one local
// midnight to the next (23 or 25 hours on the days the clocks change).
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <tuple>
#include <vector>

#include "analysis/number.h"
#include "analysis/time.h"
#include "analysis/zone.h"
#include "analysis/tunings.h"
#include "analysis/limits.h"
#include "analysis/sun_place.h"
#include "analysis/day_events.h"
#include "apps/zenqauv/commands.h"
#include "report/day_chart.h"
#include "report/output_file.h"
#include "zenqauv_engine.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {
namespace {

// One event of the day: a crossing of an elevation (up or down), or noon.
struct EventRow {
    const char *name;
    const Crossings *band;  // nullptr for noon
    bool up;
    const char *meaning;
    const char *level;      // the elevation, as the words give it
    double elevation;
};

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

// Every time of the event in the day, UT Julian dates.
std::vector<double> timesOf(const EventRow &r, const DayEvents &ev) {
    if (r.band == nullptr) return ev.solarNoon.found ? std::vector<double>{ev.solarNoon.jdUT} : std::vector<double>{};
    return r.up ? r.band->ups : r.band->downs;
}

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

// Words for a missing event: above or below which elevation, and when.
std::string reasonWords(const EventRow &r) {
    const std::string at = std::string(r.level) + " deg";
    switch (whyNone(r)) {
        case NoCrossing::AboveAllDay:
            return std::string(r.band != nullptr && r.elevation == kRiseSetElevation ? "polar day, " : "") +
                   "the Sun stays above " + at + " all day";
        case NoCrossing::BelowAllDay:
            return std::string(r.band != nullptr && r.elevation == kRiseSetElevation ? "polar night, " : "") +
                   "the Sun stays below " + at + " all day";
        case NoCrossing::StartsAbove:
            return "the Sun is above " + at + " as the day starts and does not rise through it again";
        case NoCrossing::EndsAbove:
            return "the Sun is still above " + at + " as the day ends";
        case NoCrossing::None: break;
    }
    return "the Sun does not cross the meridian above the horizon's side this day";
}

const char *daylightOf(const Crossings &c) {
    if (!c.ups.empty() || !c.downs.empty()) return "day and night";
    return c.aboveAllDay ? "polar day" : "polar night";
}

// The events as JSON: each headline event (the first of its kind in the day)
// as a time or null, with "<name>None": {"reason", "elevation"} beside a
// null, and "crossings" holding every time of each kind.
nlohmann::ordered_json eventsJson(const DayEvents &ev, const Zone &zone, int decimals) {
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };
    nlohmann::ordered_json e, all;
    for (const EventRow &r : eventRows(ev)) {
        const std::vector<double> times = timesOf(r, ev);
        e[r.name] = times.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(iso(times[0]));
        if (times.empty()) {
            nlohmann::ordered_json why;
            why["reason"] = reasonName(whyNone(r));
            if (r.band != nullptr) why["elevation"] = r.elevation;
            e[std::string(r.name) + "None"] = why;
        }
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (double t : times) list.push_back(iso(t));
        all[r.name] = list;
    }
    e["highestElevation"] = ev.highestElevation;
    e["highestElevationTime"] = iso(ev.highestJdUT);
    e["peakClearSkyIndex"] = ev.peakClearSkyIndex;
    e["peakClearSkyIndexTime"] = iso(ev.peakJdUT);
    e["daylight"] = daylightOf(ev.riseSet);
    e["crossings"] = all;
    return e;
}

// A day's head in JSON: the date, zone, place, ozone and events.
nlohmann::ordered_json dayJson(const std::string &date, const Zone &zone, const DayOptions &o,
                               double ozoneDU, const DayEvents &ev, int decimals) {
    nlohmann::ordered_json j;
    j["date"] = date;
    j["zone"] = zone.name();
    j["latitude"] = o.latitude;
    j["longitude"] = o.longitude;
    j["ozone"] = ozoneDU;
    j["events"] = eventsJson(ev, zone, decimals);
    return j;
}

// 51.5074 N, 0.1278 W.
std::string placeText(double latitude, double longitude) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f %c, %.4f %c", std::fabs(latitude), latitude < 0.0 ? 'S' : 'N',
                  std::fabs(longitude), longitude < 0.0 ? 'W' : 'E');
    return buf;
}

// YYYY-MM-DD of a date.
std::string dateText(int32_t year, int32_t month, int32_t day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// A date, or today (the local date in the zone now).
bool readDate(const std::string &text, const Zone &zone, int32_t &year, int32_t &month, int32_t &day,
              std::string &why) {
    if (text != "today") return parseDate(text, year, month, day, why);
    LocalTime now{};
    if (!nowUT(now)) {
        why = "the system clock cannot be read";
        return false;
    }
    const double jd = utJulianDate(now);
    const double local = jd + zone.offsetAt(jd) / 24.0 - julianDate(1970, 1, 1, 0.0);
    const CivilDate c = civilFromDays(static_cast<int64_t>(std::floor(local)));
    year = static_cast<int32_t>(c.year);
    month = c.month;
    day = c.day;
    return true;
}

// Days from 1970-01-01 of a date.
int64_t daysOf(int32_t year, int32_t month, int32_t day) {
    return static_cast<int64_t>(std::llround(julianDate(year, month, day, 12.0) - julianDate(1970, 1, 1, 12.0)));
}

// The almanac's CSV: a row per day, each event's times (several in one
// cell, separated by spaces; empty when none).
void almanacCsvHeader(std::ostream &out) {
    out << "date,zone";
    const DayEvents none{};
    for (const EventRow &r : eventRows(none)) out << "," << r.name;
    out << ",highestElevation,highestElevationTime,peakClearSkyIndex,daylight\n";
}

void almanacCsvRow(const std::string &date, const Zone &zone, const DayEvents &ev, int decimals,
                   std::ostream &out) {
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };
    out << date << "," << zone.name();
    for (const EventRow &r : eventRows(ev)) {
        out << ",";
        const std::vector<double> times = timesOf(r, ev);
        for (size_t i = 0; i < times.size(); ++i) out << (i ? " " : "") << iso(times[i]);
    }
    out << "," << number(ev.highestElevation) << "," << iso(ev.highestJdUT) << ","
        << number(ev.peakClearSkyIndex) << "," << daylightOf(ev.riseSet) << "\n";
}

int almanac(const DayOptions &o, const Zone &zone, std::ostream &out, std::ostream &err) {
    int32_t y0, m0, d0, y1, m1, d1;
    std::string why;
    if (!readDate(o.from, zone, y0, m0, d0, why)) {
        err << "zenqauv day: --from: " << why << "\n";
        return kBadInput;
    }
    if (!readDate(o.to, zone, y1, m1, d1, why)) {
        err << "zenqauv day: --to: " << why << "\n";
        return kBadInput;
    }
    const int64_t first = daysOf(y0, m0, d0), last = daysOf(y1, m1, d1);
    if (last < first) {
        err << "zenqauv day: --to " << o.to << " is before --from " << o.from << "\n";
        return kBadInput;
    }
    if (!o.plot.empty()) {
        err << "zenqauv day: --plot draws one day; give --date instead of --from and --to\n";
        return kBadInput;
    }
    for (const auto &[y, m, d] : {std::tuple{y0, m0, d0}, std::tuple{y1, m1, d1}}) {
        double a, b;
        if (!zone.daySpan(y, m, d, a, b, why) || !covered(a, why) || !covered(b, why)) {
            err << "zenqauv day: " << why << "\n";
            return kBadInput;
        }
    }
    if (!o.json) almanacCsvHeader(out);
    for (int64_t n = first; n <= last && out; ++n) {
        const CivilDate c = civilFromDays(n);
        const int32_t year = static_cast<int32_t>(c.year);
        double jdStart, jdEnd;
        if (!zone.daySpan(year, c.month, c.day, jdStart, jdEnd, why)) {
            err << "zenqauv day: " << why << "\n";
            return kBadInput;
        }
        const double ozoneDU =
            static_cast<double>(zenqauv::climatologyOzone(o.latitude, c.month, c.day, nullptr, nullptr));
        const DayEvents ev =
            findDayEvents(o.latitude, o.longitude, year, c.month, c.day, jdStart, jdEnd, ozoneDU);
        const std::string date = dateText(year, c.month, c.day);
        if (o.json) {
            out << dayJson(date, zone, o, ozoneDU, ev, o.precision).dump() << "\n";
        } else {
            almanacCsvRow(date, zone, ev, o.precision, out);
        }
    }
    return kOk;  // a failed write is reported when the output is closed
}

}  // namespace

int day(const DayOptions &o, std::ostream &out, std::ostream &err) {
    int32_t year, month, dayOfMonth;
    std::string why;
    Zone zone;
    Tunings tunings;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << "zenqauv day: " << why << "\n";
        return kBadInput;
    }
    if (!Zone::parse(o.zone, zone, why)) {
        err << "zenqauv day: --zone: " << why << "\n";
        return kBadInput;
    }
    if (!(o.precision >= 0 && o.precision <= 6)) {
        err << "zenqauv day: --precision: " << o.precision << " is not from 0 to 6 decimals\n";
        return kBadInput;
    }
    const bool range = !o.from.empty() || !o.to.empty();
    if (range && (o.from.empty() || o.to.empty() || !o.date.empty())) {
        err << "zenqauv day: give --date, or both --from and --to\n";
        return kBadInput;
    }
    if (!range && o.date.empty()) {
        err << "zenqauv day: give --date (or --from and --to)\n";
        return kBadInput;
    }
    if (range) return almanac(o, zone, out, err);
    if (!readDate(o.date, zone, year, month, dayOfMonth, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }
    if (!(o.stepMinutes >= 0.1 && o.stepMinutes <= 1440.0)) {
        err << "zenqauv day: --step: " << number(o.stepMinutes)
            << " is not a step from 0.1 to 1440 minutes\n";
        return kBadInput;
    }
    if (!o.plot.empty() && chartFormat(o.plot) == ChartFormat::None) {
        err << "zenqauv day: --plot: " << echo(o.plot) << " must end in .png or .svg\n";
        return kBadInput;
    }
    // The chart's target is checked (and its temporary file made) before the work.
    Outputs outputs;
    outputs.input(o.tunings.file);
    Output *plotFile = nullptr;
    // The day's table goes to standard output: the chart may not go there too.
    if (!o.plot.empty() && (outputs.add("-", "the day's table", out, why) == nullptr ||
                            (plotFile = outputs.add(o.plot, "--plot", out, why)) == nullptr)) {
        err << "zenqauv day: --plot: " << why << "\n";
        return kBadInput;
    }
    double jdStart, jdEnd;
    if (!zone.daySpan(year, month, dayOfMonth, jdStart, jdEnd, why) || !covered(jdStart, why) ||
        !covered(jdEnd, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }
    const std::string date = dateText(year, month, dayOfMonth);
    const int decimals = o.precision;
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };

    const float ozone = zenqauv::climatologyOzone(o.latitude, month, dayOfMonth, nullptr, nullptr);
    const double ozoneDU = static_cast<double>(ozone);
    const DayEvents ev =
        findDayEvents(o.latitude, o.longitude, year, month, dayOfMonth, jdStart, jdEnd, ozoneDU);

    // Points every step from the day's start to its end, on the civil road
    // with the offset of the day's start (the hour runs past 24 on a 25-hour
    // day); each is printed with the offset in force at its instant.
    const double zoneAtStart = (julianDate(year, month, dayOfMonth, 0.0) - jdStart) * 24.0;
    const double spanMinutes = (jdEnd - jdStart) * 1440.0;
    std::vector<DayPoint> points;
    const int steps = static_cast<int>(std::floor(spanMinutes / o.stepMinutes + 1e-6));
    for (int i = 0; i <= steps; ++i) {
        const double hour = static_cast<double>(i) * o.stepMinutes / 60.0;
        const SunPlace p = sunPlaceCivil(o.latitude, o.longitude, year, month, dayOfMonth, hour, zoneAtStart);
        const double coefficient =
            p.elevation >= 0.0
                ? static_cast<double>(
                      zenqauv::conversionCoefficient(ozone, zenqauv::zenithAngle(p.elevation), nullptr))
                : 0.0;
        points.push_back({hour, jdStart + hour / 24.0, p.elevation, p.azimuth, ozoneDU, coefficient,
                          clearSkyIndex(p.elevation, ozoneDU)});
    }

    const std::vector<EventRow> rows = eventRows(ev);
    const char *daylight = daylightOf(ev.riseSet);
    const std::string zoneText =
        zone.fixed() ? "UT" + (zone.offsetAt(jdStart) == 0.0 ? std::string() : zone.name()) : zone.name();

    if (o.json) {
        nlohmann::ordered_json j = dayJson(date, zone, o, ozoneDU, ev, decimals);
        nlohmann::ordered_json pts = nlohmann::ordered_json::array();
        for (const DayPoint &q : points) {
            nlohmann::ordered_json p;
            p["localTime"] = iso(q.jdUT);
            p["sunElevation"] = q.elevation;
            p["sunAzimuth"] = q.azimuth;
            p["sunZenithAngle"] = 90.0 - q.elevation;
            p["ozone"] = q.ozone;
            p["coefficient"] = q.coefficient;
            p["clearSkyIndex"] = q.clearSky;
            pts.push_back(p);
        }
        j["points"] = pts;
        out << j.dump(2) << "\n";
    } else {
        if (!o.csv) {
            char buf[320];
            out << "The Sun on " << date << " at " << placeText(o.latitude, o.longitude)
                << ", local time " << zoneText << "\n";
            for (const EventRow &r : rows) {
                const std::vector<double> times = timesOf(r, ev);
                if (times.empty()) {
                    std::snprintf(buf, sizeof buf, "  %-18s none: %s\n", r.name, reasonWords(r).c_str());
                    out << buf;
                }
                for (size_t k = 0; k < times.size(); ++k) {
                    const std::string meaning =
                        k == 0 ? std::string(r.meaning) : "again (" + std::to_string(k + 1) + " of " +
                                                              std::to_string(times.size()) + ")";
                    std::snprintf(buf, sizeof buf, "  %-18s %-36s %s\n", r.name, iso(times[k]).c_str(),
                                  meaning.c_str());
                    out << buf;
                }
            }
            std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s\n", "highestElevation",
                          (number(std::round(ev.highestElevation * 1e4) / 1e4) + " deg").c_str(),
                          iso(ev.highestJdUT).c_str());
            out << buf;
            std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s, ozone %.1f DU\n", "peakClearSkyIndex",
                          number(std::round(ev.peakClearSkyIndex * 100) / 100).c_str(),
                          iso(ev.peakJdUT).c_str(), ozoneDU);
            out << buf;
            std::snprintf(buf, sizeof buf, "  %-18s %s\n\n", "daylight", daylight);
            out << buf;
        }
        out << "localTime,sunElevation,sunAzimuth,sunZenithAngle,ozone,coefficient,clearSkyIndex\n";
        for (const DayPoint &q : points) {
            out << iso(q.jdUT) << "," << number(q.elevation) << "," << number(q.azimuth) << ","
                << number(90.0 - q.elevation) << "," << number(q.ozone) << "," << number(q.coefficient)
                << "," << number(q.clearSky) << "\n";
        }
    }

    if (!o.plot.empty()) {
        char title[240];
        std::snprintf(title, sizeof title, "%s at %s (%s), ozone %.1f DU", date.c_str(),
                      placeText(o.latitude, o.longitude).c_str(), zoneText.c_str(), ozoneDU);
        const auto hourOf = [&](const Event &e) {
            return e.found ? (e.jdUT - jdStart) * 24.0 : std::nan("");
        };
        DayMarks marks{hourOf(ev.riseSet.up), hourOf(ev.solarNoon), hourOf(ev.riseSet.down), {},
                       (jdEnd - jdStart) * 24.0};
        // Every sunrise and sunset, and noon, labelled with the clock time
        // to the nearest minute.
        const auto add = [&](const char *name, double jd) {
            const std::string t = isoTime(jd + 30.0 / 86400.0, zone.offsetAt(jd), 0);  // to the minute
            marks.events.push_back({(jd - jdStart) * 24.0, std::string(name) + " " + t.substr(11, 5)});
        };
        for (double t : ev.riseSet.ups) add("sunrise", t);
        if (ev.solarNoon.found) add("noon", ev.solarNoon.jdUT);
        for (double t : ev.riseSet.downs) add("sunset", t);
        std::string bytes;
        if (!drawDay(points, marks, title, o.plot, bytes, why)) {
            err << "zenqauv day: --plot: " << why << "\n";
            return kBadInput;
        }
        plotFile->stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!outputs.commit(why)) {
            err << "zenqauv day: --plot: " << why << "\n";
            return kBadInput;
        }
    }
    return kOk;
}

}  // namespace zenqauv::cli
