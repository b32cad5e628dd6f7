// paired_replay.cpp - the rows replayed twice side by side, once per tuning.
//
// Given: rows in log order. Returned (to the sink): each row with the
// result of either tuning, exactly as a replay with that tuning alone gives
// it: each replayer resets its own run state at the start of every run, as
// the sensor service does.
#include "report/paired_replay.h"

#include <utility>

using namespace zenqauv::analysis;

namespace zenqauv::report {

PairedReplay::PairedReplay(const Tunings &a, const Tunings &b, Sink sink) : a_(a), b_(b), sink_(std::move(sink)) {}

void PairedReplay::add(const Row &row) {
    UVAlgResult first{}, second{};
    const bool a = a_.step(row, first);
    const bool b = b_.step(row, second);
    sink_(row, a, first, b, second);
}

}  // namespace zenqauv::report
