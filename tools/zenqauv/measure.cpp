// measure.cpp - `zenqauv measure`: one measurement, the first of a run, with
// the record and, on request, every stage of the computation.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli.h"
#include "record.h"
#include "replay_core.h"
#include "uv/uv_internal.h"

namespace zqcli {

int measure(const MeasureOptions &o, std::ostream &out, std::ostream &err) {
    LocalTime t{};
    std::string why;
    if (!parseLocalTime(o.time, t, why)) {
        err << "zenqauv measure: --time: " << why << "\n";
        return kBadInput;
    }
    Tunings tunings;
    if (!resolveTunings(o.tunings, tunings, why)) {
        err << "zenqauv measure: " << why << "\n";
        return kBadInput;
    }
    initAlgorithm();  // the first measurement of a run
    UVAlgResult r{};
    zenqauv::SunTrace sun{};
    zenqauv::UVTrace uv{};
    zenqauv::runUVAlgorithmTraced(o.uv, o.hr, o.gesture, t.year, t.month, t.day, t.hour, t.minute,
                                  o.temperature, o.latitude, o.longitude, t.offsetHours, t.second,
                                  o.zoneAdjust, o.normalize ? 1 : 0, &r, &sun, &uv);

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

}  // namespace zqcli
