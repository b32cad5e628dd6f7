// paired_replay.h - the same rows replayed with two sets of tunings, row by
// row side by side.
//
// Each replayer carries its own run state (the measurement count and the
// factor carried from one measurement to the next), so the two step through
// the rows together, each exactly as a replay with its tunings alone, and
// nothing is held: memory stays the same whatever the length of a run.
#ifndef ZENQAUV_REPORT_PAIRED_REPLAY_H
#define ZENQAUV_REPORT_PAIRED_REPLAY_H

#include <functional>

#include "analysis/field_log.h"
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
    // Nothing is held back: kept for callers that end a replay with it.
    void finish() {}

private:
    analysis::Replayer a_, b_;
    Sink sink_;
};

}  // namespace zenqauv::report

#endif
