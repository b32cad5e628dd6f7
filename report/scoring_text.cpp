// scoring_text.cpp - the summary of a replay against a reference, as a table
// for people and as JSON.
#include "report/scoring_text.h"

#include <cstdio>

#include "analysis/number.h"

using namespace zenqauv::analysis;

namespace zenqauv::report {
namespace {

void tableRow(std::ostream &err, const std::string &name, const Metrics &m) {
    char buf[256];
    if (m.scored == 0) {
        std::snprintf(buf, sizeof buf, "%-12.12s %7zu %7s\n", name.c_str(), m.rows, "0");
    } else {
        char largest[48];
        std::snprintf(largest, sizeof largest, "%+.2f (line %zu)", m.maxDifference, m.maxLine);
        std::snprintf(buf, sizeof buf,
                      "%-12.12s %7zu %7zu %+7.3f %6.3f %6.3f %-20s %5.1f%% %5.1f%% %5.1f%% %8.2f %8.2f\n",
                      name.c_str(), m.rows, m.scored, m.bias, m.mae, m.rmse, largest,
                      100.0 * m.within05, 100.0 * m.within1, 100.0 * m.sameCategory, m.doseEngine,
                      m.doseReference);
    }
    err << buf;
}

}  // namespace

nlohmann::ordered_json metricsJson(const Metrics &m) {
    nlohmann::ordered_json j;
    j["rows"] = m.rows;
    j["scored"] = m.scored;
    if (m.scored == 0) {
        for (const char *k : {"bias", "meanAbsoluteError", "rmse", "largestDifference",
                              "largestDifferenceLine", "within05", "within1", "sameCategory"}) {
            j[k] = nullptr;
        }
    } else {
        j["bias"] = m.bias;
        j["meanAbsoluteError"] = m.mae;
        j["rmse"] = m.rmse;
        j["largestDifference"] = m.maxDifference;
        j["largestDifferenceLine"] = m.maxLine;
        j["within05"] = m.within05;
        j["within1"] = m.within1;
        j["sameCategory"] = m.sameCategory;
    }
    j["doseEngineSed"] = m.doseEngine;
    j["doseReferenceSed"] = m.doseReference;
    return j;
}

void writeSummaryTable(const Summary &s, const std::string &reference, std::ostream &err) {
    err << "Engine against the reference '" << utf8Escaped(reference)
        << "' (difference = engine - reference, UV index; dose in SED):\n";
    char head[256];
    std::snprintf(head, sizeof head, "%-12s %7s %7s %7s %6s %6s %-20s %6s %6s %6s %8s %8s\n", "run",
                  "rows", "scored", "bias", "MAE", "RMSE", "largest", "+-0.5", "+-1", "categ",
                  "dose eng", "dose ref");
    err << head;
    for (const RunMetrics &r : s.runs) tableRow(err, r.run.empty() ? "(one run)" : utf8Escaped(r.run), r.metrics);
    if (s.runs.size() != 1) tableRow(err, "overall", s.overall);
}

nlohmann::ordered_json summaryJson(const Summary &s, const std::string &reference) {
    nlohmann::ordered_json j;
    j["reference"] = utf8Escaped(reference);
    j["difference"] = "engine - reference, UV index";
    j["doseUnit"] = "SED (100 J/m2 erythemally weighted; UV index 1 = 0.025 W/m2)";
    j["overall"] = metricsJson(s.overall);
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const RunMetrics &r : s.runs) {
        nlohmann::ordered_json one;
        one["run"] = utf8Escaped(r.run);
        const nlohmann::ordered_json metrics = metricsJson(r.metrics);
        for (auto &kv : metrics.items()) one[kv.key()] = kv.value();
        runs.push_back(one);
    }
    j["runs"] = runs;
    return j;
}

}  // namespace zenqauv::report
