// calibration.h - tuning values fitted to a reference radiometer.
#ifndef ZENQAUV_ANALYSIS_CALIBRATION_H
#define ZENQAUV_ANALYSIS_CALIBRATION_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/field_log.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"

namespace zenqauv::analysis {

struct Bounds {
    double lo, hi;
};
// Physically sensible default bounds of each tuning value.
extern const Bounds kDefaultBounds[kTuningCount];
// The values fitted unless asked otherwise: index scale, threshold, slope, maximum.
extern const int kDefaultFit[4];

struct CalibrationOptions {
    std::vector<int> fit;        // tuning indices; empty: kDefaultFit
    std::vector<Bounds> bounds;  // one per fitted value; empty: kDefaultBounds
    Tunings start;               // the starting point and the values not fitted
    int starts = 4;              // seeded starts (the first is `start` itself)
    unsigned seed = 1;           // seed of the further starts
    int maxReplaysPerStart = 400;  // a round of the simplex; a start takes at most four
    // Write values the data do not determine (otherwise they keep their
    // starting values in `fitted`, and the others are fitted again with them
    // held there).
    bool force = false;
    // Fit on all runs but one and score the one left out, for each run.
    bool holdout = true;
    // Called after every replay with the count so far and the most expected.
    std::function<void(size_t done, size_t most)> progress;
    // Threads that replay the runs of each trial (the fit is the same bits
    // whatever their number; a log of one run uses one).
    unsigned threads = 1;
    // A log of fewer rows is quicker on one thread (the same bits): the
    // threads are used from this many rows on.
    size_t threadsFromRows = 20000;
    // Asked after every replay: true ends the fit at once (the result is not
    // ok, `interrupted` set), so a signal or a caller can stop a long fit.
    std::function<bool()> stop;
    // Where a trial's runs are replayed, when not on this process's threads
    // (a cluster's workers, each holding some of the log's runs): given the
    // tunings and the runs (their places among the log's runs, in order),
    // it sets sums[k] to the sum of squared differences of runs[k] and, with
    // residuals non-null, appends each scored row's difference, run by run,
    // exactly as replayRuns does.
    std::function<void(const zenqauv::EngineTuning &tuning, const std::vector<size_t> &runs, double *sums,
                       std::vector<double> *residuals)>
        replay;
};

// One fitted value with its confidence. The standard error is the cluster
// jackknife by run (a sandwich estimate, CR3): with J the Jacobian of the
// residuals at the optimum (central differences, 0.1 % of the bounds'
// width), A = J'J, and A_g, s_g the sums of J_i J_i' and J_i r_i over the
// rows of run g, leaving run g out moves the values by d_g = -(A - A_g)^-1
// s_g, and Cov = (G-1)/G sum_g (d_g - mean d)(d_g - mean d)', over the
// determined values with the others held fixed. It holds whatever the noise
// of each row and however the rows of one run share their errors (the same
// sky, the engine's factor carried from row to row), as long as runs are
// independent. The 95 % interval is +- t SE with Student's t for G - 1
// degrees of freedom. With fewer runs than values plus two, each scored row
// is its own group (robust to unequal noise only; `clustersAreRuns` says
// which). A value is undetermined when it lies along a flat direction of
// J'J, when its 95 % interval is wider than its bounds, or when one run
// alone determines it. Measured: on logs of 8 runs with noise proportional
// to the reading and correlated along each run, the intervals held the
// truth in 92 to 94 % of 300 logs (tests/analysis/calibration_coverage_test).
struct FittedValue {
    int index = 0;           // TuningIndex
    Bounds bounds{0, 0};
    double start = 0.0;      // the value before fitting
    double value = 0.0;      // determined: the value written; otherwise the best found
    bool determined = false;
    std::string why;         // why not determined ("" when it is)
    double standardError = 0.0;  // NaN when undetermined
    double low95 = 0.0, high95 = 0.0;  // the 95 % interval; NaN when undetermined
    double startSpread = 0.0;    // max - min over the starts at the best RMSE
};

struct StartResult {
    std::vector<double> values;  // one per fitted value
    double rmse = 0.0;           // the objective it stopped at
};

struct HoldoutRun {
    RunKey first, last;  // the run left out (first == last); with more than ten
                         // runs, ten groups of consecutive runs are left out in turn
    size_t scored = 0;
    double rmse = 0.0;  // the left-out run scored with the fit on the others
    Tunings fitted;     // that fit: the values written refitted, the rest as written
};

struct CalibrationResult {
    bool ok = false;
    bool interrupted = false;  // `stop` ended the fit
    std::string error;
    Tunings fitted;          // what is written: `start` with the determined values
                             // set (source Option), fitted with the undetermined
                             // ones held at their values before; with `force`
                             // the whole fit
    Metrics before, after;   // overall metrics at the start and with `fitted`
    size_t replays = 0;      // whole-log replays made (hold-out fits included)
    std::vector<FittedValue> values;           // in the order fitted
    std::vector<std::vector<double>> correlation;  // between values; NaN where undetermined
    std::vector<StartResult> starts;
    double bestRmse = 0.0;   // the objective at the best values (all of them)
    size_t clusters = 0;     // the independent groups of the intervals (runs, or
                             // scored rows when there are too few runs)
    bool clustersAreRuns = false;
    double quantile95 = 0.0;   // the t of the 95 % intervals
    std::vector<HoldoutRun> holdout;  // empty with fewer than two runs
    size_t holdoutScored = 0;
    double holdoutRmse = 0.0;  // over every left-out row
};

// Where each run begins: the indices of its first row. A run is the rows in
// a row with the same `run`; it starts from a reset run state and is the
// unit of the intervals and the hold-out.
std::vector<size_t> runStarts(const std::vector<Row> &rows);

// The rows of a log as a fit holds them, built as the log is read: per row
// the engine's inputs, the reference, the Sun's place (found here by a full
// replay: the tunings do not move it) and the instant and line the figures
// name, 72 bytes in all; per run its key. A fit of a long log need not
// hold the log's rows.
class CalibrationRows {
public:
    CalibrationRows();
    ~CalibrationRows();
    CalibrationRows(CalibrationRows &&) noexcept;
    CalibrationRows &operator=(CalibrationRows &&) noexcept;
    // The next row of the log, in the log's order (a row with an error is
    // counted and never measured). A run starts where the key changes.
    void add(const Row &row);
    void reserve(size_t rows);
    size_t size() const;
    size_t runs() const;
    // The rows of another log after these, its runs runs of their own (a
    // run never crosses from one log into the next).
    void append(CalibrationRows &&other);
    // The rows as bytes, to carry them to another process of this build
    // (the fixed-size part as this machine holds it, then the run keys), and
    // back; `fromBytes` refuses bytes of another shape with the reason.
    std::string bytes() const;
    static bool fromBytes(const std::string &bytes, CalibrationRows &rows, std::string &why);

    struct Impl;

private:
    friend CalibrationResult calibrate(const CalibrationRows &rows, const CalibrationOptions &options);
    friend void replayRuns(const CalibrationRows &rows, const zenqauv::EngineTuning &tuning,
                           const std::vector<size_t> &runs, unsigned threads, double *sums,
                           std::vector<double> *residuals);
    std::unique_ptr<Impl> impl_;
};

// What a fit's trial computes of some runs of `rows` (their places among
// its runs, in order): each run's sum of squared differences, in row order
// from a reset run state, into sums[k]; with residuals non-null, each scored
// row's difference appended, run by run. On `threads` threads, the same
// bits on any number.
void replayRuns(const CalibrationRows &rows, const zenqauv::EngineTuning &tuning, const std::vector<size_t> &runs,
                unsigned threads, double *sums, std::vector<double> *residuals);

// Fits the chosen tuning values (refused: bounds that are not finite or that
// the engine cannot hold, fewer scored rows than values plus one) to minimise the RMSE against the rows'
// reference, replaying every run in order with its run state for every trial.
CalibrationResult calibrate(const CalibrationRows &rows, const CalibrationOptions &options);
// The same of rows held whole.
CalibrationResult calibrate(const std::vector<Row> &rows, const CalibrationOptions &options);


// Whether the hold-out's runs come from more than one log or source (their
// names then carry the source).
bool severalHoldoutSources(const CalibrationResult &r);

}  // namespace zenqauv::analysis

#endif
