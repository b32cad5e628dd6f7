// html_report.h - one self-contained HTML page that decides whether a
// candidate tuning may replace the current one, from a replay of both
// against a reference radiometer on the same rows: the verdict of the
// acceptance criteria first, then the overall figures side by side, the runs
// as one sortable table with the spread of their figures, the fit that made
// the candidate, and charts (inline SVG) of the worst runs and of any run
// asked for. Its size grows with the runs only by one table row each, so a
// fleet's page stays small. No script, style sheet, font or image comes
// from outside the file.
#ifndef ZENQAUV_REPORT_HTML_REPORT_H
#define ZENQAUV_REPORT_HTML_REPORT_H

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "report/acceptance.h"
#include "report/provenance.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::report {

// A file the page was made from, with its digest.
struct PageFile {
    std::string role, path;
    bool hashed = false;  // a regular file, read whole for its size and digest
    uint64_t bytes = 0;
    std::string sha256;
};
// The file's role, path, size and SHA-256 (no digest for "-" or a device).
PageFile pageFile(const std::string &role, const std::string &path);

struct PageInput {
    const analysis::Summary *candidate = nullptr, *current = nullptr;
    Provenance provenance;            // the candidate's tunings among it
    analysis::Tunings currentTunings;
    std::string currentName;          // where the current tunings come from
    std::string accept;               // the criteria as written ("": none)
    const Verdict *verdict = nullptr;
    const nlohmann::ordered_json *fit = nullptr;  // `calibrate --report` JSON
    std::vector<PageFile> files;
};

// Collects the rows' points as they stream past, in bounded memory: the
// curves of the `chartRuns` runs worst by the candidate's RMSE so far and of
// the named runs (each at most about a thousand points, every k-th row, k
// doubling as the run grows), the scatter (a few thousand points) and the
// histogram of differences (bins of 0.05 UV index, every scored row).
class HtmlReport {
public:
    explicit HtmlReport(size_t chartRuns = 6, std::vector<std::string> namedRuns = {});
    ~HtmlReport();
    // The row with the candidate's result and the current tuning's.
    void add(const analysis::Row &row, bool computed, const UVAlgResult &candidate, const UVAlgResult &current);
    // The page. Every figure of the tables carries data-json="PATH", the
    // place of the same figure in the candidate's summary JSON (dot-separated,
    // arrays by index), "against.PATH" in the current tuning's, "fit.PATH" in
    // the fit report; a row of the runs table carries data-i="INDEX" and its
    // column head the path with "*" for the index.
    std::string html(const PageInput &in);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zenqauv::report

#endif
