// scoring_text.h - the summary of a replay against a reference, as a table
// for people and as JSON.
#ifndef ZENQAUV_REPORT_SCORING_TEXT_H
#define ZENQAUV_REPORT_SCORING_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "analysis/scoring.h"

namespace zenqauv::report {

void writeSummaryTable(const analysis::Summary &s, const std::string &reference, std::ostream &err);
nlohmann::ordered_json summaryJson(const analysis::Summary &s, const std::string &reference);
nlohmann::ordered_json metricsJson(const analysis::Metrics &m);

}  // namespace zenqauv::report

#endif
