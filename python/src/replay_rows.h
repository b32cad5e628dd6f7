// replay_rows.h - logged measurements through the UV engine, run by run.
#ifndef ZENQAUV_PYTHON_REPLAY_ROWS_H
#define ZENQAUV_PYTHON_REPLAY_ROWS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zqpy {

// The columns of a field log, after the arguments of runUVAlgorithm.
enum LogColumn {
    kUv, kHr, kGesture, kYear, kMonth, kDay, kHour, kMinute, kSecond, kTemperature, kLatitude,
    kLongitude, kZoneOffset, kZoneAdjust, kNormalize, kLogColumns
};
extern const char *const kLogColumnNames[kLogColumns];
constexpr bool isRealColumn(int c) {
    return c == kTemperature || c == kLatitude || c == kLongitude || c == kZoneOffset;
}
constexpr int kRecordFields = 13;
extern const char *const kRecordFieldNames[kRecordFields];

// A log read into memory: for every column either 32-bit integers or 64-bit
// floats (by isRealColumn), and for every row the reason it cannot be used
// (empty when it can).
struct LogRows {
    std::size_t n = 0;
    std::vector<int32_t> ints[kLogColumns];
    std::vector<double> reals[kLogColumns];
    std::vector<std::string> errors;
    std::vector<int64_t> runs;  // run key per row; empty: one run
};

// The tuning variables to set, as (environment name, value) pairs.
using Tunings = std::vector<std::pair<std::string, double>>;

// Replays the rows in order: the run state is reset at the first row and at
// every row whose run key differs from the previous row's; a row with an
// error is not measured (its fields are NaN) but still counts for the run
// key. The tunings are set in the environment for the replay and the
// previous environment restored afterwards. out holds n * 13 values.
// The caller holds the engine lock.
void replayRows(const LogRows &rows, const Tunings &tunings, double *out);

}  // namespace zqpy

#endif
