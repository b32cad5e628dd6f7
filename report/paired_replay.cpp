// paired_replay.cpp - the rows of each run replayed twice, once per tuning.
//
// Given: rows in log order. Returned (to the sink): each row with the
// result of either tuning, exactly as a replay with that tuning alone gives
// it: both start the run from the reset run state, as the sensor service
// does at the start of a run.
#include "report/paired_replay.h"

#include <utility>

using namespace zenqauv::analysis;

namespace zenqauv::report {

PairedReplay::PairedReplay(const Tunings &a, const Tunings &b, Sink sink) : a_(a), b_(b), sink_(std::move(sink)) {}

void PairedReplay::add(const Row &row) {
    if (!run_.empty() && row.run != run_.back().run) finish();
    run_.push_back(row);
}

void PairedReplay::finish() {
    if (run_.empty()) return;
    first_.assign(run_.size(), UVAlgResult{});
    firstComputed_.assign(run_.size(), 0);
    a_.restart();
    for (size_t i = 0; i < run_.size(); ++i) firstComputed_[i] = a_.step(run_[i], first_[i]) ? 1 : 0;
    b_.restart();
    UVAlgResult second{};
    for (size_t i = 0; i < run_.size(); ++i) {
        const bool computed = b_.step(run_[i], second);
        sink_(run_[i], firstComputed_[i] != 0, first_[i], computed, second);
    }
    run_.clear();
}

}  // namespace zenqauv::report
