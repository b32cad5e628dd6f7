// replay.cpp - rows of a log through the engine, in order, run by run.
//
// Given: rows as the log reader returns them.
// Returned: each row's result record, exactly as runUVAlgorithm writes it.
//
// The engine carries its correction factor from one computed measurement to
// the next, so rows are measured strictly in log order and the run state is
// reset (as the sensor service does at the start of a run) before the first
// row and whenever the run key changes. The run state is the replayer's own,
// so replays on different threads do not meet.
#include "analysis/replay.h"

namespace zenqauv::analysis {

bool Replayer::step(const Row &row, UVAlgResult &result) {
    if (!started_ || row.key != run_) {
        state_ = zenqauv::RunState{};
        started_ = true;
        run_ = row.key;
    }
    result = UVAlgResult{};
    if (!row.error.empty()) return false;
    zenqauv::runUVAlgorithmTraced(row.uvCount, row.hrCount, row.gestureCount, row.year, row.month,
                                  row.day, row.hour, row.minute, row.temperature, row.latitude,
                                  row.longitude, row.zoneOffset, row.second, row.zoneAdjust,
                                  row.normalizeIndex, tuning_, state_, &result, nullptr, nullptr);
    return true;
}

void Replayer::restart() {
    started_ = false;
    run_ = RunKey{};
}

void runRows(const std::vector<Row> &rows, const Tunings &tunings, std::vector<UVAlgResult> &results,
             std::vector<bool> &computed) {
    results.assign(rows.size(), UVAlgResult{});
    computed.assign(rows.size(), false);
    Replayer replayer(tunings);
    for (size_t i = 0; i < rows.size(); ++i) computed[i] = replayer.step(rows[i], results[i]);
}

}  // namespace zenqauv::analysis
