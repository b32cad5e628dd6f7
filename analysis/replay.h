// replay.h - logged raw measurements replayed through the engine, run by run, exactly
// as the sensor service makes them.
#ifndef ZENQAUV_ANALYSIS_REPLAY_H
#define ZENQAUV_ANALYSIS_REPLAY_H

#include <vector>

#include "analysis/field_log.h"
#include "analysis/tunings.h"
#include "zenqauv_engine.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::analysis {

// Replays rows one at a time, in order: the run state is reset before the
// first row and whenever the run key changes (rows with an error count for the
// run, but are not measured). Exactly what the sensor service does.
class Replayer {
public:
    // The rows are measured with these tunings (the engine's defaults where
    // a value is not set), passed to the engine as values.
    explicit Replayer(const Tunings &tunings = Tunings{}) : tuning_(engineTuning(tunings)) {}
    // Measures `row` into `result`; false (result zeroed) for a row with an
    // error.
    bool step(const Row &row, UVAlgResult &result);
    // Forget the current run: the next row starts a new one.
    void restart();

private:
    zenqauv::EngineTuning tuning_;
    zenqauv::RunState state_;
    bool started_ = false;
    RunKey run_;
};

// All rows in order; results[i] belongs to rows[i] (all zero for a row with
// an error), computed[i] says whether it was measured.
void runRows(const std::vector<Row> &rows, const Tunings &tunings, std::vector<UVAlgResult> &results,
             std::vector<bool> &computed);

}  // namespace zenqauv::analysis

#endif
