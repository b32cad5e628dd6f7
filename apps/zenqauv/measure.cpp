// measure.cpp - `zenqauv measure`: one measurement, the first of a run, with
// the record and, on request, every stage of the computation.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "analysis/civil_time.h"
#include "analysis/zone.h"
#include "analysis/tunings.h"
#include "analysis/limits.h"
#include "apps/zenqauv/commands.h"
#include "report/record.h"
#include "zenqauv_engine.h"

using namespace zenqauv::analysis;
using namespace zenqauv::report;

namespace zenqauv::cli {

int measure(const MeasureArguments &o, std::ostream &out, std::ostream &err) {
    LocalTime t{};
    std::string why;
    Zone zone;
    if (!o.zone.empty() && !Zone::parse(o.zone, zone, why)) {
        err << "zenqauv measure: --zone: " << why << "\n";
        return kBadInput;
    }
    // A time without its own offset takes the offset in force in the zone,
    // which the record carries as its zoneOffset.
    if (o.zone.empty() ? !parseLocalTime(o.time, t, why) : !parseZonedTime(o.time, zone, t, why)) {
        err << "zenqauv measure: --time: " << why << "\n";
        return kBadInput;
    }
    Tunings tunings;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << "zenqauv measure: " << why << "\n";
        return kBadInput;
    }
    if (t.fraction != 0.0 && !t.now) {
        err << "zenqauv measure: --time: the engine takes whole seconds; drop the fraction\n";
        return kBadInput;
    }
    t.offsetHours += static_cast<double>(o.zoneAdjust);
    if (!covered(utJulianDate(t), why)) {
        err << "zenqauv measure: --time: " << why << "\n";
        return kBadInput;
    }
    t.offsetHours -= static_cast<double>(o.zoneAdjust);
    zenqauv::RunState run;  // the first measurement of a run
    const zenqauv::EngineTuning tuning = engineTuning(tunings);
    UVAlgResult r{};
    zenqauv::SunTrace sun{};
    zenqauv::UVTrace uv{};
    zenqauv::runUVAlgorithmTraced(o.uv, o.hr, o.gesture, t.year, t.month, t.day, t.hour, t.minute,
                                  o.temperature, o.latitude, o.longitude, t.offsetHours, t.second,
                                  o.zoneAdjust, o.normalize ? 1 : 0, tuning, run, &r, &sun, &uv);

    if (o.json) {
        nlohmann::ordered_json j = recordJson(r);
        if (o.explain) j["explain"] = explainJson(sun, uv, r);
        if (o.explain) j["tunings"] = tuningsJson(tunings);
        out << j.dump(2) << "\n";
    } else {
        writeRecordText(r, out);
        if (o.explain) writeExplainText(sun, uv, r, out);
        if (o.explain) writeTuningsText(tunings, out);
    }
    return kOk;
}

}  // namespace zenqauv::cli
