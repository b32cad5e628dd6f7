// day_text.cpp - a local day as text, CSV and the samples' JSON.
//
// Every time is printed with the offset in force at its instant, to the
// decimals of a second asked for.
#include "report/day_text.h"

#include <cmath>
#include <cstdio>

#include "analysis/number.h"
#include "analysis/civil_time.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {

// Writes a local day as aligned text, as CSV and as a JSON array of samples, and builds the
// chart's title. The event writers walk the table from eventRows and fetch times with timesOf, so
// text, almanac columns and JSON agree on names and order. The sample writers take a separate list
// of points and don't touch the events. Nothing is kept between calls; output goes to the caller's
// stream or comes back as a value.
std::string placeText(double latitude, double longitude) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f %c, %.4f %c", std::fabs(latitude), latitude < 0.0 ? 'S' : 'N',
                  std::fabs(longitude), longitude < 0.0 ? 'W' : 'E');
    return buf;
}

// A region's name stands alone. A fixed zone gets "UT" in front of its name, except at offset
// zero, where the name is dropped and "UT" is left.
std::string zoneText(const Zone &zone, double jdStart) {
    return zone.fixed() ? "UT" + (zone.offsetAt(jdStart) == 0.0 ? std::string() : zone.name()) : zone.name();
}

std::string reasonWords(const EventRow &r) {
    const std::string at = std::string(r.level) + " deg";
    switch (whyNone(r)) {
        case NoCrossing::AboveAllDay:
            // The polar wording belongs to sunrise and sunset only; a Sun that stays above -6 deg
            // all day gets the plain sentence. The exact comparison of doubles holds because
            // eventRows fills those rows from the same constant.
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

void writeAlmanacCsvHeader(std::ostream &out) {
    out << "date,zone";
    // The header needs only the names, so an empty day is enough to build the table. Taking them
    // from eventRows keeps the columns in step with writeAlmanacCsvRow.
    const DayEvents none{};
    for (const EventRow &r : eventRows(none)) out << "," << r.name;
    out << ",highestElevation,highestElevationTime,peakClearSkyIndex,daylight\n";
}

void writeAlmanacCsvRow(const LocalDay &day, const Zone &zone, int decimals, std::ostream &out) {
    const DayEvents &ev = day.events;
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };
    out << dateText(day.year, day.month, day.day) << "," << zone.name();
    for (const EventRow &r : eventRows(ev)) {
        // The comma is written before the times are known, so an event that doesn't happen leaves
        // an empty cell and later columns stay in place.
        out << ",";
        const std::vector<double> times = timesOf(r, ev);
        // Several times share one cell: two sunsets are written with a space between them, with
        // none before the first.
        for (size_t i = 0; i < times.size(); ++i) out << (i ? " " : "") << iso(times[i]);
    }
    out << "," << number(ev.highestElevation) << "," << iso(ev.highestJdUT) << ","
        << number(ev.peakClearSkyIndex) << "," << daylightOf(ev.riseSet) << "\n";
}

void writeDayText(const LocalDay &day, const Zone &zone, double latitude, double longitude, int decimals,
                  std::ostream &out) {
    const DayEvents &ev = day.events;
    const auto iso = [&](double jd) { return isoTime(jd, zone.offsetAt(jd), decimals); };
    // One buffer serves every line in turn, so each must be sent to out before the next is
    // formatted; snprintf cuts a longer line short instead of overrunning.
    char buf[320];
    out << "The Sun on " << dateText(day.year, day.month, day.day) << " at " << placeText(latitude, longitude)
        << ", local time " << zoneText(zone, day.jdStart) << "\n";
    for (const EventRow &r : eventRows(ev)) {
        const std::vector<double> times = timesOf(r, ev);
        if (times.empty()) {
            // The name column is 18 wide, enough for the longest label, peakClearSkyIndex, with
            // its 17 characters.
            std::snprintf(buf, sizeof buf, "  %-18s none: %s\n", r.name, reasonWords(r).c_str());
            out << buf;
        }
        // Runs zero times after a "none" line, so an event prints either its reason or its times.
        // The first time carries the meaning from the table; the second of two reads "again (2 of
        // 2)".
        for (size_t k = 0; k < times.size(); ++k) {
            const std::string meaning =
                k == 0 ? std::string(r.meaning)
                       : "again (" + std::to_string(k + 1) + " of " + std::to_string(times.size()) + ")";
            std::snprintf(buf, sizeof buf, "  %-18s %-36s %s\n", r.name, iso(times[k]).c_str(), meaning.c_str());
            out << buf;
        }
    }
    // The value is rounded before number() formats it, 61.93847 to 61.9385, and " deg" is joined
    // on first so that value and unit are padded as one column.
    std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s\n", "highestElevation",
                  (number(std::round(ev.highestElevation * 1e4) / 1e4) + " deg").c_str(),
                  iso(ev.highestJdUT).c_str());
    out << buf;
    std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s, ozone %.1f DU\n", "peakClearSkyIndex",
                  number(std::round(ev.peakClearSkyIndex * 100) / 100).c_str(), iso(ev.peakJdUT).c_str(),
                  day.ozoneDU);
    out << buf;
    // The second newline is the blank line that closes the day's block.
    std::snprintf(buf, sizeof buf, "  %-18s %s\n\n", "daylight", daylightOf(ev.riseSet));
    out << buf;
}

void writeDayPointsCsv(const std::vector<DayPoint> &points, const Zone &zone, int decimals, std::ostream &out) {
    out << "localTime,sunElevation,sunAzimuth,sunZenithAngle,ozone,coefficient,clearSkyIndex\n";
    for (const DayPoint &q : points) {
        // The zenith angle is derived from the elevation, not stored: a Sun at -6 deg gives 96.
        // Column order here must match the header line above.
        out << isoTime(q.jdUT, zone.offsetAt(q.jdUT), decimals) << "," << number(q.elevation) << ","
            << number(q.azimuth) << "," << number(90.0 - q.elevation) << "," << number(q.ozone) << ","
            << number(q.coefficient) << "," << number(q.clearSky) << "\n";
    }
}

nlohmann::ordered_json dayPointsJson(const std::vector<DayPoint> &points, const Zone &zone, int decimals) {
    // Starting from array() makes an empty list of points come out as [] and not null.
    nlohmann::ordered_json pts = nlohmann::ordered_json::array();
    for (const DayPoint &q : points) {
        nlohmann::ordered_json p;
        // The keys repeat the CSV's column names, so a renamed or added field has to change in
        // both writers. The numbers go in as doubles, without passing through number().
        p["localTime"] = isoTime(q.jdUT, zone.offsetAt(q.jdUT), decimals);
        p["sunElevation"] = q.elevation;
        p["sunAzimuth"] = q.azimuth;
        p["sunZenithAngle"] = 90.0 - q.elevation;
        p["ozone"] = q.ozone;
        p["coefficient"] = q.coefficient;
        p["clearSkyIndex"] = q.clearSky;
        pts.push_back(p);
    }
    return pts;
}

std::string dayChartTitle(const LocalDay &day, const Zone &zone, double latitude, double longitude) {
    char title[240];
    // The zone is named from the offset at the day's start.
    std::snprintf(title, sizeof title, "%s at %s (%s), ozone %.1f DU",
                  dateText(day.year, day.month, day.day).c_str(), placeText(latitude, longitude).c_str(),
                  zoneText(zone, day.jdStart).c_str(), day.ozoneDU);
    return title;
}

}  // namespace zenqauv::report
