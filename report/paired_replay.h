// paired_replay.h - the same rows replayed with two sets of tunings, row by
// row side by side.
//
// The engine's run state (the measurement count and the factor carried from
// one measurement to the next) is one per process, so two replays cannot be
// interleaved row by row: each would limit its factor against the other's.
// The rows of a run are held until the run ends, replayed with the first
// tunings, then again from a fresh run state with the second, and handed on
// in order with both results. Memory: the rows of the longest run.
#ifndef ZENQAUV_REPORT_PAIRED_REPLAY_H
#define ZENQAUV_REPORT_PAIRED_REPLAY_H

#include <functional>
#include <vector>

#include "analysis/log.h"
#include "analysis/replay.h"
#include "analysis/tunings.h"
#include "zenqauv/zenqauv.h"

namespace zenqauv::report {

class PairedReplay {
public:
    // Called for every row, in order, with both replays' results.
    using Sink = std::function<void(const analysis::Row &, bool computedA, const UVAlgResult &a, bool computedB,
                                    const UVAlgResult &b)>;
    PairedReplay(const analysis::Tunings &a, const analysis::Tunings &b, Sink sink);
    void add(const analysis::Row &row);
    // Replays the rows still held (the last run).
    void finish();

private:
    analysis::Replayer a_, b_;
    Sink sink_;
    std::vector<analysis::Row> run_;
    std::vector<UVAlgResult> first_;
    std::vector<char> firstComputed_;
};

}  // namespace zenqauv::report

#endif
