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
    // Called after every replay with the count so far and the most expected.
    std::function<void(size_t done, size_t most)> progress;
};

struct CalibrationResult {
    bool ok = false;
    std::string error;
    Tunings fitted;          // `start` with the fitted values set (source Option)
    Metrics before, after;   // overall metrics at the start and with the fit
    size_t replays = 0;      // whole-log replays made
};

// Fits the chosen tuning values to minimise the RMSE against the rows'
// reference, replaying every run in order with its run state for every trial.
CalibrationResult calibrate(const std::vector<Row> &rows, const CalibrationOptions &options);

}  // namespace zenqauv::analysis

#endif
