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
#include "analysis/civil_time.h"
#include "analysis/zone.h"
#include "analysis/tunings.h"
#include "analysis/limits.h"
#include "analysis/sun_place.h"
#include "analysis/day_events.h"
#include "apps/zenqauv/commands.h"
#include "analysis/delta_t.h"
#include "report/day_chart.h"
#include "report/day_json.h"
#include "report/day_text.h"
#include "report/output_file.h"
#include "zenqauv_engine.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {
namespace {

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
    // Days since 1970-01-01 on the local clock. At 23:30 UT on that date in a zone one hour ahead,
    // 0.979 + 0.042 gives 1.021, whose floor is 1: the local date is already 2 January.
    const double local = jd + zone.offsetAt(jd) / 24.0 - julianDate(1970, 1, 1, 0.0);
    // The floor, not a plain cast, keeps a moment before 1970 on its own day: -0.5 becomes -1,
    // where a cast would give 0.
    const CivilDate c = civilFromDays(static_cast<int64_t>(std::floor(local)));
    year = static_cast<int32_t>(c.year);
    month = c.month;
    day = c.day;
    return true;
}


int almanac(const DayArguments &o, const Zone &zone, const EventSun &sun, std::ostream &out,
            std::ostream &err) {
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
    const int64_t first = daysFromCivil(y0, m0, d0), last = daysFromCivil(y1, m1, d1);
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
    if (!o.json) writeAlmanacCsvHeader(out);
    for (int64_t n = first; n <= last && out; ++n) {
        const CivilDate c = civilFromDays(n);
        LocalDay day;
        if (!findLocalDay(o.latitude, o.longitude, zone, static_cast<int32_t>(c.year), c.month, c.day, sun,
                          day, why)) {
            err << "zenqauv day: " << why << "\n";
            return kBadInput;
        }
        if (o.json) {
            out << dayJson(day, zone, o.latitude, o.longitude, sun, o.precision).dump() << "\n";
        } else {
            writeAlmanacCsvRow(day, zone, o.precision, out);
        }
    }
    return kOk;  // a failed write is reported when the output is closed
}

// The options every form of the command reads: no tunings, the Sun to
// search, the zone, the precision. kOk when they hold.
int readDayOptions(const DayArguments &o, Zone &zone, EventSun &sun, std::ostream &err) {
    std::string why;
    // The day's Sun and its clear-sky UV index do not go through the UV
    // engine, so tuning values would change nothing: they are refused rather
    // than silently ignored.
    if (!o.tunings.file.empty() || !o.tunings.sets.empty()) {
        err << "zenqauv day: --" << (o.tunings.file.empty() ? "set" : "tuning")
            << ": day takes no tuning values (the Sun's day and the clear-sky UV index do not depend on "
               "them); use them with measure, replay, calibrate or report\n";
        return kUsage;
    }
    if (o.deltaT == "none") {
        sun.road = EventRoad::Civil;
    } else if (o.deltaT != "auto") {
        sun.road = EventRoad::DeltaTGiven;
        if (!readReal(o.deltaT, -kDeltaTLimit, kDeltaTLimit, sun.deltaT, why)) {
            err << "zenqauv day: --delta-t: " << why << " seconds, auto or none\n";
            return kBadInput;
        }
    }
    if (!Zone::parse(o.zone, zone, why)) {
        err << "zenqauv day: --zone: " << why << "\n";
        return kBadInput;
    }
    if (!(o.precision >= 0 && o.precision <= 6)) {
        err << "zenqauv day: --precision: " << o.precision << " is not from 0 to 6 decimals\n";
        return kBadInput;
    }
    return kOk;
}

// One day: its events and samples as text, CSV or JSON, and its chart.
int oneDay(const DayArguments &o, const Zone &zone, const EventSun &sun, std::ostream &out, std::ostream &err) {
    int32_t year, month, dayOfMonth;
    std::string why;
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
    Output *plotFile = nullptr;
    // The day's table goes to standard output: the chart may not go there too.
    if (!o.plot.empty() && (outputs.add("-", "the day's table", out, why) == nullptr ||
                            (plotFile = outputs.add(o.plot, "--plot", out, why)) == nullptr)) {
        err << "zenqauv day: --plot: " << why << "\n";
        return kBadInput;
    }
    LocalDay localDay;
    if (!findLocalDay(o.latitude, o.longitude, zone, year, month, dayOfMonth, sun, localDay, why)) {
        err << "zenqauv day: --date: " << why << "\n";
        return kBadInput;
    }
    const std::vector<DayPoint> points = sampleLocalDay(localDay, o.latitude, o.longitude, o.stepMinutes);
    if (o.json) {
        nlohmann::ordered_json j = dayJson(localDay, zone, o.latitude, o.longitude, sun, o.precision);
        j["points"] = dayPointsJson(points, zone, o.precision);
        out << j.dump(2) << "\n";
    } else {
        if (!o.csv) writeDayText(localDay, zone, o.latitude, o.longitude, o.precision, out);
        writeDayPointsCsv(points, zone, o.precision, out);
    }
    if (plotFile == nullptr) return kOk;
    std::string bytes;
    if (!drawDay(points, dayMarks(localDay, zone), dayChartTitle(localDay, zone, o.latitude, o.longitude),
                 o.plot, bytes, why)) {
        err << "zenqauv day: --plot: " << why << "\n";
        return kBadInput;
    }
    plotFile->stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!outputs.commit(why)) {
        err << "zenqauv day: --plot: " << why << "\n";
        return kBadInput;
    }
    return kOk;
}

}  // namespace

int day(const DayArguments &o, std::ostream &out, std::ostream &err) {
    Zone zone;
    EventSun sun;
    if (const int status = readDayOptions(o, zone, sun, err); status != kOk) return status;
    const bool range = !o.from.empty() || !o.to.empty();
    if (range && (o.from.empty() || o.to.empty() || !o.date.empty())) {
        err << "zenqauv day: give --date, or both --from and --to\n";
        return kBadInput;
    }
    if (!range && o.date.empty()) {
        err << "zenqauv day: give --date (or --from and --to)\n";
        return kBadInput;
    }
    return range ? almanac(o, zone, sun, out, err) : oneDay(o, zone, sun, out, err);
}

}  // namespace zenqauv::cli
