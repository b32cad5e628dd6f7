// scoring.h - the engine's UV index scored against a reference radiometer.
#ifndef ZENQAUV_ANALYSIS_SCORING_H
#define ZENQAUV_ANALYSIS_SCORING_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "analysis/log.h"

namespace zenqauv::analysis {

constexpr double kWattsPerIndex = 0.025;  // erythemally weighted W/m2 per UV index unit
constexpr double kJoulesPerSed = 100.0;   // J/m2 in one standard erythema dose

// WHO exposure category of a UV index: 0 low (0-2), 1 moderate (3-5), 2 high
// (6-7), 3 very high (8-10), 4 extreme (11+), the index rounded to a whole
// number first as it is published.
int exposureCategory(double uvIndex);

// A row is scored when it was measured, its reference is present and its
// index is on the usual scale (a row with normalizeIndex set gives index / 5,
// capped at 1, which no radiometer reading can be compared with).
struct Metrics {
    size_t rows = 0;      // rows seen (errors included)
    size_t scored = 0;    // rows with a measurement and a reference
    double bias = 0.0;    // mean of engine - reference
    double mae = 0.0;     // mean absolute difference
    double rmse = 0.0;    // root mean square difference
    double maxDifference = 0.0;  // the signed difference of largest magnitude
    size_t maxLine = 0;          // its row's physical line (0 when nothing is scored)
    double within05 = 0.0, within1 = 0.0;  // share of scored rows with |d| <= 0.5, <= 1
    double sameCategory = 0.0;             // share in the same exposure category
    // Erythemal dose over the scored rows, trapezoids between consecutive
    // scored rows of a run in time order (an interval that goes back in time
    // adds nothing), in SED.
    double doseEngine = 0.0, doseReference = 0.0;
};

struct RunMetrics {
    std::string run;
    Metrics metrics;
};

struct Summary {
    std::vector<RunMetrics> runs;  // in the order the runs start
    Metrics overall;
};

// Builds a summary as rows stream past, in bounded memory per run.
class SummaryBuilder {
public:
    SummaryBuilder();
    ~SummaryBuilder();
    // `engineIndex` is field 3 of the row's result; ignored unless computed.
    void add(const Row &row, bool computed, double engineIndex);
    Summary finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The summary of replayed rows (engineIndex[i] and computed[i] for rows[i]).
Summary summarise(const std::vector<Row> &rows, const std::vector<double> &engineIndex,
                  const std::vector<bool> &computed);

}  // namespace zenqauv::analysis

#endif
