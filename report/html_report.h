// html_report.h - one self-contained HTML page of a replay against a
// reference radiometer: what it was made from, the summary tables, and the
// charts as inline SVG (per run the time series on the local clock, the
// scatter with the 1:1 line, bias against the Sun's elevation and the
// sensor's temperature, the histogram of the differences). No script, style
// sheet, font or image comes from outside the file.
#ifndef ZENQAUV_REPORT_HTML_REPORT_H
#define ZENQAUV_REPORT_HTML_REPORT_H

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analysis/log.h"
#include "analysis/scoring.h"
#include "report/provenance.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::report {

// Collects the rows' points as they stream past, in bounded memory: each
// run's curve keeps at most a few thousand points (every k-th row, k doubling
// as the run grows) and the histogram of differences counts every scored row
// in bins of 0.05 UV index. The tables come from the summary, which scores
// every row.
class HtmlReport {
public:
    HtmlReport();
    ~HtmlReport();
    void add(const analysis::Row &row, bool computed, const UVAlgResult &result);
    // The page. Every figure of the tables carries data-json="PATH", the
    // place of the same figure in `summaryJson` (dot-separated, arrays by
    // index), for a reader or a test to find it.
    std::string html(const analysis::Summary &s, const Provenance &p,
                     const nlohmann::ordered_json &j) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zenqauv::report

#endif
