// scoring_text.h - the summary of a replay against a reference, as a table
// for people and as JSON.
#ifndef ZENQAUV_TOOLS_SCORING_TEXT_H
#define ZENQAUV_TOOLS_SCORING_TEXT_H

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "replay_core.h"

namespace zqcli {

void writeSummaryTable(const Summary &s, const std::string &reference, std::ostream &err);
nlohmann::ordered_json summaryJson(const Summary &s, const std::string &reference);
nlohmann::ordered_json metricsJson(const Metrics &m);

}  // namespace zqcli

#endif
