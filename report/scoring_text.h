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

// The summary as it is written: the table on stderr and, when asked for, the
// JSON, from runs handed in as they end. Each run's table rows and JSON go to
// unnamed temporary files and are copied out by finish(), so that memory
// stays bounded whatever the number of runs; the text is exactly that of
// writeSummaryTable and summaryJson(...).dump(2).
class SummaryWriter {
public:
    // withSource: runs named by their source too (several logs or sources).
    SummaryWriter(bool withSource, bool json);
    ~SummaryWriter();
    SummaryWriter(const SummaryWriter &) = delete;
    SummaryWriter &operator=(const SummaryWriter &) = delete;
    void add(const analysis::RunMetrics &run);
    // The overall figures (s.runs ignored), the table to `table` and, with
    // `json` set, the JSON with `provenance` (none when null). False with the
    // reason when a temporary file could not be made, written or read; a
    // failed write to `table` or `json` shows in the stream itself.
    bool finish(const analysis::Summary &s, const std::string &reference, const Provenance *provenance,
                std::ostream &table, std::ostream *json, std::string &why);

private:
    struct Impl;
    Impl *impl_;
};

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
