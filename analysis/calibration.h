// calibration.h - tuning values fitted to a reference radiometer.
#ifndef ZENQAUV_ANALYSIS_CALIBRATION_H
#define ZENQAUV_ANALYSIS_CALIBRATION_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/log.h"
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
    int maxReplaysPerStart = 400;
    // Write values the data do not determine (otherwise they keep their
    // starting values in `fitted`).
    bool force = false;
    // Fit on all runs but one and score the one left out, for each run.
    bool holdout = true;
    // Called after every replay with the count so far and the most expected.
    std::function<void(size_t done, size_t most)> progress;
};

// One fitted value with its confidence. The standard error comes from the
// Jacobian of the residuals at the optimum (central differences, 0.1 % of the
// bounds' width): covariance s^2 (J'J)^-1 with s^2 = SSR / (n - p) over the
// determined values, the others held fixed. A value is undetermined when it
// lies along a flat direction of J'J, when its 95 % interval (+-1.96 SE) is
// wider than its bounds, or when the starts that reach the best RMSE (within
// 0.5 %) leave it more than 2 % of its bounds and more than its interval's
// width apart. The errors assume every scored row is as noisy as any other.
struct FittedValue {
    int index = 0;           // TuningIndex
    Bounds bounds{0, 0};
    double start = 0.0;      // the value before fitting
    double value = 0.0;      // the best value found
    bool determined = false;
    std::string why;         // why not determined ("" when it is)
    double standardError = 0.0;  // NaN when undetermined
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
};

struct CalibrationResult {
    bool ok = false;
    std::string error;
    Tunings fitted;          // what is written: `start` with the determined values
                             // set (source Option), and the others too with `force`
    Metrics before, after;   // overall metrics at the start and with `fitted`
    size_t replays = 0;      // whole-log replays made (hold-out fits included)
    std::vector<FittedValue> values;           // in the order fitted
    std::vector<std::vector<double>> correlation;  // between values; NaN where undetermined
    std::vector<StartResult> starts;
    double bestRmse = 0.0;   // the objective at the best values (all of them)
    std::vector<HoldoutRun> holdout;  // empty with fewer than two runs
    size_t holdoutScored = 0;
    double holdoutRmse = 0.0;  // over every left-out row
};

// Fits the chosen tuning values (refused: bounds that are not finite or that
// the engine cannot hold, fewer scored rows than values plus one) to minimise the RMSE against the rows'
// reference, replaying every run in order with its run state for every trial.
CalibrationResult calibrate(const std::vector<Row> &rows, const CalibrationOptions &options);

}  // namespace zenqauv::analysis

namespace zenqauv::analysis {
// The tuning file's comment for a fit: the log, the reference, the RMSE
// before and after, which values were fitted and written, and which kept.
std::string fitComment(const CalibrationResult &r, const std::string &logName,
                       const std::string &reference, bool force);
// Whether the hold-out's runs come from more than one log or source (their
// names then carry the source).
bool severalHoldoutSources(const CalibrationResult &r);

}  // namespace zenqauv::analysis

#endif
