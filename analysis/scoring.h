// scoring.h - the engine's UV index scored against a reference radiometer.
#ifndef ZENQAUV_ANALYSIS_SCORING_H
#define ZENQAUV_ANALYSIS_SCORING_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "zenqauv/zenqauv.h"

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
    double largestDifference = 0.0;  // the signed difference of largest magnitude
    size_t largestDifferenceLine = 0;  // its row's physical line (0 when nothing is scored)
    double within05 = 0.0, within1 = 0.0;  // share of scored rows with |d| <= 0.5, <= 1
    double sameCategory = 0.0;             // share in the same exposure category
    // Erythemal dose over the scored rows, trapezoids between consecutive
    // scored rows of a run in time order (an interval that goes back in time
    // adds nothing), in SED.
    double doseEngine = 0.0, doseReference = 0.0;
};

// Bias, mean absolute and RMS difference of a group of scored rows.
struct ErrorStats {
    size_t n = 0;
    double bias = 0.0, mae = 0.0, rmse = 0.0;
};

// The scored rows whose value (the Sun's elevation, deg, or the sensor's
// temperature, deg C) lies in [from, from + width).
struct Bin {
    double from = 0.0, to = 0.0;
    ErrorStats stats;
};

// Nearest-rank quantiles of the differences, each to 0.0001 UV index (the
// differences are counted in bins of that width, so memory stays bounded).
struct Quantiles {
    size_t n = 0;
    double min = 0.0, p05 = 0.0, p25 = 0.0, p50 = 0.0, p75 = 0.0, p95 = 0.0, max = 0.0;
};

constexpr double kElevationBinDeg = 10.0;
constexpr double kTemperatureBinC = 5.0;
extern const char *const kCategoryNames[5];  // "low", "moderate", "high", "veryHigh", "extreme"

// What the plain metrics hide. Each figure names the rows it covers: sunUp
// the scored rows with the Sun's refracted elevation above 0 (the horizon);
// referenceAtLeast the scored rows whose reference is at least the chosen
// minimum; the bins, categories and quantiles every scored row (night rows
// fall in the bins below 0 deg).
struct Breakdown {
    Metrics sunUp;
    bool haveMinReference = false;
    double minReference = 0.0;
    Metrics referenceAtLeast;
    ErrorStats byReferenceCategory[5];  // by the WHO category of the reference
    std::vector<Bin> bySunElevation, bySensorTemperature;  // bins in ascending order, empty ones left out
    Quantiles residuals, residualsSunUp;
};

struct RunMetrics {
    RunKey run;
    Metrics metrics;
    Breakdown detail;
};

struct Summary {
    std::vector<RunMetrics> runs;  // in the order the runs start
    // Runs from more than one log, or from a log with a source column: a
    // run is then named by its source too.
    bool severalSources() const;
    Metrics overall;
    Breakdown overallDetail;
};

struct SummaryOptions {
    bool haveMinReference = false;
    double minReference = 0.0;  // the referenceAtLeast figures: rows with reference >= this
};

// Builds a summary as rows stream past, in bounded memory per run.
class SummaryBuilder {
public:
    explicit SummaryBuilder(const SummaryOptions &options = {});
    ~SummaryBuilder();
    // `engineIndex` is field 3 of the row's result; ignored unless computed.
    // Without the result the Sun's elevation is unknown: the row counts in
    // no sunUp figure and no elevation bin.
    void add(const Row &row, bool computed, double engineIndex);
    // The row with its whole result record (index and the Sun's elevation).
    void add(const Row &row, bool computed, const UVAlgResult &result);
    // Each run handed on as it ends instead of kept: Summary::runs then stays
    // empty, and memory stays bounded whatever the number of runs.
    void onRunEnd(std::function<void(const RunMetrics &)> sink);
    Summary finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether the runs of a summary (or of any list of keys) come from more than
// one log, or name a source.
bool severalSources(const std::vector<RunKey> &keys);

// The summary of replayed rows (engineIndex[i] and computed[i] for rows[i]).
Summary summarise(const std::vector<Row> &rows, const std::vector<double> &engineIndex,
                  const std::vector<bool> &computed);
Summary summarise(const std::vector<Row> &rows, const std::vector<UVAlgResult> &results,
                  const std::vector<bool> &computed, const SummaryOptions &options = {});

}  // namespace zenqauv::analysis

#endif
