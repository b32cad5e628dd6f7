// acceptance.h - acceptance criteria for a candidate tuning: a short text
// the engineer writes (`--accept`), read into criteria and judged on the
// scored figures of the candidate and of the tuning it would replace.
//
// Grammar (spaces are not allowed; names in lower case):
//   criteria  := criterion { "," criterion }
//   criterion := [ "run." ] [ "sunup." ] metric op bound
//   metric    := "rmse" | "mae" | "bias" | "absbias" | "within05" | "within1"
//                | "category" | "maxdiff"
//   op        := "<=" | "<" | ">=" | ">"
//   bound     := a number | "current"
// "run." judges every run by itself (each must hold; a run with no scored
// row in the scope is not judged), without it the figure over all runs;
// "sunup." takes the rows with the Sun above the horizon, without it every
// scored row. absbias is |bias|, maxdiff the largest |engine - reference|,
// category the share in the same WHO category. "current" compares with the
// same figure of the current tuning on the same rows. A criterion that
// judges no scored row (overall) or no run fails: nothing shows it holds.
#ifndef ZENQAUV_REPORT_ACCEPTANCE_H
#define ZENQAUV_REPORT_ACCEPTANCE_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/scoring.h"

namespace zenqauv::report {

struct Criterion {
    std::string text;  // as written
    bool perRun = false, sunUp = false;
    std::string metric;
    std::string op;
    bool againstCurrent = false;
    double bound = 0.0;
};

// The text read into criteria; false with the reason (naming the criterion).
bool parseAcceptance(const std::string &text, std::vector<Criterion> &out, std::string &why);

// The figure a criterion reads off a run's or the overall metrics; NaN when
// no row is scored.
double criterionFigure(const Criterion &c, const analysis::Metrics &all, const analysis::Metrics &sunUp);

struct CriterionResult {
    Criterion criterion;
    bool holds = false;
    double figure = 0.0, bound = 0.0;  // overall: the two sides; per run: the worst run's
    size_t judged = 0;                 // runs judged (per run)
    std::vector<size_t> failing;       // indices into Summary::runs (per run)
};

struct Verdict {
    bool pass = true;
    std::vector<CriterionResult> results;
    std::vector<bool> runFails;  // per run of the summary: fails any criterion
};

// Judges `candidate` (and `current`, for the bound "current"); both
// summaries cover the same rows, run by run.
Verdict judge(const std::vector<Criterion> &criteria, const analysis::Summary &candidate,
              const analysis::Summary &current);

// The verdict as JSON: {"accept", "pass", "criteria": [{"criterion",
// "holds", "figure", "bound", per run also "runsJudged" and "failingRuns"
// (names)}]}; NaN figures as null.
nlohmann::ordered_json verdictJson(const Verdict &v, const std::string &accept, const analysis::Summary &candidate);

// For the terminal: "zenqauv report: PASS (--accept ...)" and a line per
// criterion with its figure (per run: the worst run's, and how many fail).
void writeVerdict(const Verdict &v, const std::string &accept, std::ostream &err);
// "zenqauv report: candidate RMSE R (Sun up S), current (NAME) RMSE ...";
// NAME as given (shown through echo() by the caller when it is a file's).
void writeComparisonLine(const analysis::Summary &candidate, const analysis::Summary &current,
                         const std::string &currentName, std::ostream &err);

}  // namespace zenqauv::report

#endif
