// run_name.h - how a measurement run is named in every output: its run value,
// and where it comes from (the log, the source column) when the output covers
// more than one source.
#ifndef ZENQAUV_REPORT_RUN_NAME_H
#define ZENQAUV_REPORT_RUN_NAME_H

#include <nlohmann/json.hpp>
#include <string>

#include "analysis/field_log.h"

namespace zenqauv::report {

// "day1", "(one run)" for a log without a run column; with withSource
// "q0.csv: day1" (or "q0.csv" alone for a log without a run column). Not
// escaped: callers escape for their medium.
std::string runName(const analysis::RunKey &key, bool withSource);

// The run's fields of a JSON object: "run", and "source" (RunKey::where)
// when withSource.
void addRunFields(nlohmann::ordered_json &j, const analysis::RunKey &key, bool withSource);

// A hold-out fold: the run left out, or "first..last" for a group of
// consecutive runs; with withSource each end names its source.
std::string foldName(const analysis::RunKey &first, const analysis::RunKey &last, bool withSource);
// The fold's fields of a JSON object: "run" (the run, or "first..last"), and
// "source" when withSource (the first run's; "a..b" when the ends differ).
void addFoldFields(nlohmann::ordered_json &j, const analysis::RunKey &first,
                   const analysis::RunKey &last, bool withSource);

}  // namespace zenqauv::report

#endif
