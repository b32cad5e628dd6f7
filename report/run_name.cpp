// run_name.cpp - the names of runs in text and JSON.
#include "report/run_name.h"

#include "analysis/number.h"

namespace zenqauv::report {

using analysis::utf8Escaped;

std::string runName(const analysis::RunKey &key, bool withSource) {
    const std::string where = key.where();
    // An empty where() falls through to the next line, so a key with neither place nor run is
    // still named "(one run)".
    if (withSource && !where.empty()) return key.run.empty() ? where : where + ": " + key.run;
    return key.run.empty() ? "(one run)" : key.run;
}

void addRunFields(nlohmann::ordered_json &j, const analysis::RunKey &key, bool withSource) {
    // An empty run stays an empty string here; the "(one run)" of runName is for text only.
    j["run"] = utf8Escaped(key.run);
    if (withSource) j["source"] = utf8Escaped(key.where());
}

std::string foldName(const analysis::RunKey &first, const analysis::RunKey &last, bool withSource) {
    if (first == last) return runName(first, withSource);
    return runName(first, withSource) + ".." + runName(last, withSource);
}

void addFoldFields(nlohmann::ordered_json &j, const analysis::RunKey &first,
                   const analysis::RunKey &last, bool withSource) {
    // The whole keys are compared, not the run values: different keys that both have run "day1"
    // give "day1..day1".
    j["run"] = utf8Escaped(first == last ? first.run : first.run + ".." + last.run);
    if (!withSource) return;
    const std::string a = first.where(), b = last.where();
    j["source"] = utf8Escaped(a == b ? a : a + ".." + b);
}

}  // namespace zenqauv::report
