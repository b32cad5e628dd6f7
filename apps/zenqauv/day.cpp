// day.cpp - `zenqauv day`: the Sun's events of a local day (rise and set,
// twilight, noon, highest elevation, peak clear-sky UV index) and the Sun,
// the ozone and the UV conversion over the day, as text, CSV or JSON, and
// optionally as a chart.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "analysis/number.h"
#include "analysis/time.h"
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

struct EventRow {
    const char *name;
    const Event *event;
    const char *meaning;
};

nlohmann::ordered_json eventJson(const Event &e, double zone) {
    return e.found ? nlohmann::ordered_json(isoTime(e.jdUT, zone)) : nlohmann::ordered_json();
}

// The name of a day without the crossing of an elevation.
const char *without(const Crossings &c, bool riseSet) {
    if (c.up.found || c.down.found) return nullptr;
    if (riseSet) return c.aboveAllDay ? "polar day" : "polar night";
    return c.aboveAllDay ? "the Sun stays above all day" : "the Sun stays below all day";
}

}  // namespace

int day(const DayOptions &o, std::ostream &out, std::ostream &err) {
    int32_t year, month, dayOfMonth;
    std::string why;
    double zone;
    Tunings tunings;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << "zenqauv day: " << why << "\n";
        return kBadInput;
    }
    if (!parseDate(o.date, year, month, dayOfMonth, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }
    if (!parseOffset(o.zone, zone, why)) {
        err << "zenqauv day: --zone: " << why << "\n";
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
    if (!o.plot.empty() && (plotFile = outputs.add(o.plot, "--plot", out, why)) == nullptr) {
        err << "zenqauv day: --plot: " << why << "\n";
        return kBadInput;
    }
    const double jdStart = julianDate(year, month, dayOfMonth, 0.0) - zone / 24.0;
    if (!covered(jdStart, why) || !covered(jdStart + 1.0, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }

    const float ozone = zenqauv::climatologyOzone(o.latitude, month, dayOfMonth, nullptr, nullptr);
    const double ozoneDU = static_cast<double>(ozone);
    const DayEvents ev = findDayEvents(o.latitude, o.longitude, year, month, dayOfMonth, zone, ozoneDU);

    std::vector<DayPoint> points;
    const int steps = static_cast<int>(std::floor(1440.0 / o.stepMinutes + 1e-9));
    for (int i = 0; i <= steps; ++i) {
        const double hour = static_cast<double>(i) * o.stepMinutes / 60.0;
        const SunPlace p = sunPlaceCivil(o.latitude, o.longitude, year, month, dayOfMonth, hour, zone);
        const double coefficient =
            p.elevation >= 0.0
                ? static_cast<double>(
                      zenqauv::conversionCoefficient(ozone, zenqauv::zenithAngle(p.elevation), nullptr))
                : 0.0;
        points.push_back({hour, julianDate(year, month, dayOfMonth, hour) - zone / 24.0, p.elevation,
                          p.azimuth, ozoneDU, coefficient, clearSkyIndex(p.elevation, ozoneDU)});
    }

    const EventRow rows[] = {
        {"astronomicalDawn", &ev.astronomical.up, "Sun's centre rising through -18 deg"},
        {"nauticalDawn", &ev.nautical.up, "rising through -12 deg"},
        {"civilDawn", &ev.civil.up, "rising through -6 deg"},
        {"sunrise", &ev.riseSet.up, "rising through -0.8333 deg (34' refraction, 16' semidiameter)"},
        {"solarNoon", &ev.solarNoon, "on the meridian"},
        {"sunset", &ev.riseSet.down, "setting through -0.8333 deg"},
        {"civilDusk", &ev.civil.down, "setting through -6 deg"},
        {"nauticalDusk", &ev.nautical.down, "setting through -12 deg"},
        {"astronomicalDusk", &ev.astronomical.down, "setting through -18 deg"},
    };
    const char *daylight = without(ev.riseSet, true);
    if (daylight == nullptr) daylight = "day and night";
    const Crossings *bands[] = {&ev.astronomical, &ev.nautical, &ev.civil, &ev.riseSet, nullptr,
                                &ev.riseSet, &ev.civil, &ev.nautical, &ev.astronomical};

    if (o.json) {
        nlohmann::ordered_json j;
        j["date"] = o.date;
        j["zone"] = isoOffset(zone);
        j["latitude"] = o.latitude;
        j["longitude"] = o.longitude;
        j["ozone"] = ozoneDU;
        nlohmann::ordered_json e;
        for (const EventRow &r : rows) e[r.name] = eventJson(*r.event, zone);
        e["highestElevation"] = ev.highestElevation;
        e["highestElevationTime"] = isoTime(ev.highestJdUT, zone);
        e["peakClearSkyIndex"] = ev.peakClearSkyIndex;
        e["peakClearSkyIndexTime"] = isoTime(ev.peakJdUT, zone);
        e["daylight"] = daylight;
        j["events"] = e;
        nlohmann::ordered_json pts = nlohmann::ordered_json::array();
        for (const DayPoint &q : points) {
            nlohmann::ordered_json p;
            p["localTime"] = isoTime(q.jdUT, zone);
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
            char buf[256];
            std::snprintf(buf, sizeof buf, "The Sun on %s at %.4f deg N, %.4f deg E, local time UT%s\n",
                          o.date.c_str(), o.latitude, o.longitude, zone == 0.0 ? "" : isoOffset(zone).c_str());
            out << buf;
            for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
                const EventRow &r = rows[i];
                std::string when = r.event->found ? isoTime(r.event->jdUT, zone) : "none";
                const char *state = bands[i] != nullptr && !r.event->found
                                        ? without(*bands[i], bands[i] == &ev.riseSet)
                                        : nullptr;
                if (!r.event->found && state != nullptr) when += " (" + std::string(state) + ")";
                if (r.event->found) {
                    std::snprintf(buf, sizeof buf, "  %-18s %-36s %s\n", r.name, when.c_str(), r.meaning);
                } else {
                    std::snprintf(buf, sizeof buf, "  %-18s %s\n", r.name, when.c_str());
                }
                out << buf;
            }
            std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s\n", "highestElevation",
                          (number(std::round(ev.highestElevation * 1e4) / 1e4) + " deg").c_str(),
                          isoTime(ev.highestJdUT, zone).c_str());
            out << buf;
            std::snprintf(buf, sizeof buf, "  %-18s %-36s at %s, ozone %.1f DU\n", "peakClearSkyIndex",
                          number(std::round(ev.peakClearSkyIndex * 100) / 100).c_str(),
                          isoTime(ev.peakJdUT, zone).c_str(), ozoneDU);
            out << buf;
            std::snprintf(buf, sizeof buf, "  %-18s %s\n\n", "daylight", daylight);
            out << buf;
        }
        out << "localTime,sunElevation,sunAzimuth,sunZenithAngle,ozone,coefficient,clearSkyIndex\n";
        for (const DayPoint &q : points) {
            out << isoTime(q.jdUT, zone) << "," << number(q.elevation) << "," << number(q.azimuth) << ","
                << number(90.0 - q.elevation) << "," << number(q.ozone) << "," << number(q.coefficient)
                << "," << number(q.clearSky) << "\n";
        }
    }

    if (!o.plot.empty()) {
        char title[200];
        std::snprintf(title, sizeof title, "%s at %.4f, %.4f (UT%s), ozone %.1f DU", o.date.c_str(),
                      o.latitude, o.longitude, isoOffset(zone).c_str(), ozoneDU);
        const auto hourOf = [&](const Event &e) {
            return e.found ? (e.jdUT - jdStart) * 24.0 : std::nan("");
        };
        const DayMarks marks{hourOf(ev.riseSet.up), hourOf(ev.solarNoon), hourOf(ev.riseSet.down)};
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
