// calibration_text.cpp - a fit with its confidence, as JSON and as the header
// of the tuning file it writes.
#include "report/calibration_text.h"

#include "report/run_name.h"

#include <cmath>

#include "analysis/number.h"
#include "report/scoring_text.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

nlohmann::ordered_json orNull(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

}  // namespace

nlohmann::ordered_json calibrationJson(const CalibrationResult &r, const Provenance &p) {
    nlohmann::ordered_json j;
    j["provenance"] = provenanceJson(p);
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const FittedValue &f : r.values) {
        nlohmann::ordered_json v;
        v["name"] = kTuningInfo[f.index].shortName;
        v["variable"] = kTuningInfo[f.index].variable;
        v["bounds"] = {f.bounds.lo, f.bounds.hi};
        v["start"] = f.start;
        v["value"] = f.value;
        v["determined"] = f.determined;
        v["why"] = f.determined ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(f.why);
        v["standardError"] = orNull(f.standardError);
        if (f.determined) {
            v["interval95"] = {f.low95, f.high95};
        } else {
            v["interval95"] = nullptr;
        }
        v["spreadBetweenStarts"] = f.startSpread;
        v["written"] = r.fitted.set[f.index] && r.fitted.source[f.index] == TuningSource::Option &&
                       r.fitted.value[f.index] == f.value;
        v["writtenValue"] = r.fitted.effective(f.index);
        values.push_back(v);
    }
    j["values"] = values;
    nlohmann::ordered_json corr = nlohmann::ordered_json::array();
    for (const auto &row : r.correlation) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (double c : row) a.push_back(orNull(c));
        corr.push_back(a);
    }
    j["correlation"] = corr;
    nlohmann::ordered_json iv;
    iv["method"] = r.clustersAreRuns
                       ? "cluster jackknife by run, Student's t with runs - 1 degrees of freedom"
                       : "jackknife over scored rows (too few runs to group by run), Student's t with rows - 1 degrees of freedom";
    iv["groups"] = r.clusters;
    iv["t95"] = orNull(r.quantile95);
    j["intervals"] = iv;
    j["before"] = metricsJson(r.before);
    j["after"] = metricsJson(r.after);
    j["bestRmse"] = r.bestRmse;
    nlohmann::ordered_json starts = nlohmann::ordered_json::array();
    for (const StartResult &s : r.starts) {
        nlohmann::ordered_json o;
        o["values"] = s.values;
        o["rmse"] = s.rmse;
        starts.push_back(o);
    }
    j["starts"] = starts;
    nlohmann::ordered_json h;
    h["method"] = "each run left out in turn: the values written fitted on the others, scored on it";
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    const bool sources = severalHoldoutSources(r);
    for (const HoldoutRun &x : r.holdout) {
        nlohmann::ordered_json o;
        addFoldFields(o, x.first, x.last, sources);
        o["scored"] = x.scored;
        o["rmse"] = x.rmse;
        runs.push_back(o);
    }
    h["runs"] = runs;
    h["scored"] = r.holdoutScored;
    h["rmse"] = r.holdout.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.holdoutRmse);
    j["holdout"] = h;
    j["replays"] = r.replays;
    return j;
}


}  // namespace zenqauv::report
