// scoring_text.h - the summary of a replay against a reference, as a table
// for people and as JSON.
#ifndef ZENQAUV_REPORT_SCORING_TEXT_H
#define ZENQAUV_REPORT_SCORING_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "analysis/scoring.h"
#include "report/provenance.h"

namespace zenqauv::report {

void writeSummaryTable(const analysis::Summary &s, const std::string &reference, std::ostream &err);
nlohmann::ordered_json summaryJson(const analysis::Summary &s, const std::string &reference);
// The same with what it was made from first, under "provenance".
nlohmann::ordered_json summaryJson(const analysis::Summary &s, const Provenance &p);
nlohmann::ordered_json metricsJson(const analysis::Metrics &m);
nlohmann::ordered_json errorStatsJson(const analysis::ErrorStats &e);
// The overall breakdown (Sun up, categories, bins, quantiles) as a table.
void writeBreakdownTable(const analysis::Breakdown &b, std::ostream &err);
// printf into a string of whatever length it needs.
std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zenqauv::report

#endif
