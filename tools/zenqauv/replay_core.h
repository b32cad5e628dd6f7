// replay_core.h - logged raw measurements replayed through the engine, scored
// against a reference radiometer, and the tuning values fitted to it.
//
// Nothing here prints, parses options or knows about the command line: the
// `zenqauv` command and the Python package both drive these same functions,
// so a log gives the same numbers whichever of the two replays it.
//
// A log is CSV with a header naming the columns after runUVAlgorithm's
// arguments (kInputColumns), an optional `run` column (a new measurement run,
// with the run state reset, whenever its value changes) and, when asked for,
// a reference column holding a calibrated radiometer's UV index.
#ifndef ZENQAUV_TOOLS_REPLAY_CORE_H
#define ZENQAUV_TOOLS_REPLAY_CORE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "zenqauv/zenqauv.h"

namespace zqcli {

// ---------------------------------------------------------------------------
// Text of a log

// At most 40 characters of a value, for messages.
std::string clipValue(const std::string &s);
// The whole text as a 32-bit integer (decimal) / as a finite number.
bool parseInt32(const std::string &text, int32_t &v);
bool parseFinite(const std::string &text, double &v);

// ---------------------------------------------------------------------------
// Rows of a log

// The measurement columns a log must have, in runUVAlgorithm's order.
constexpr int kInputColumns = 15;
extern const char *const kInputColumnNames[kInputColumns];
// The column whose changes start a new run (optional).
extern const char *const kRunColumnName;

// One measurement of a log, with what the reader learnt about it.
struct Row {
    int32_t uvCount = 0, hrCount = 0, gestureCount = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double temperature = 0.0, latitude = 0.0, longitude = 0.0, zoneOffset = 0.0;
    int32_t zoneAdjust = 0, normalizeIndex = 0;
    std::string run;             // value of the run column ("" when the log has none;
                                 // a row that cannot be split keeps the run before it)
    bool hasReference = false;   // the reference column holds a number
    double reference = 0.0;      // the reference radiometer's UV index
    double utSeconds = 0.0;      // the instant, UT seconds since 1970-01-01 00:00
    size_t line = 0;             // physical line (from 1) where the record starts
    std::string error;           // non-empty: why the row cannot be replayed
};

// The instant of a row's date, time and offset from UT (zoneOffset +
// zoneAdjust), in UT seconds since 1970-01-01 00:00 (Row::utSeconds).
double utSecondsOf(const Row &row);

struct ReaderOptions {
    std::string referenceColumn;      // "" for none; otherwise the header must name it
    size_t maxRecordBytes = 1 << 20;  // a longer record is broken (a quote left open)
};

// Reads a log as it goes: the header at construction, then one row per call,
// in bounded memory whatever the log's length. Line numbers are physical
// lines of the file (blank lines and newlines inside quotes count).
//
// Faults of a single row (wrong number of fields, a NUL byte, a stray quote,
// a quote never closed, a value that is not a number) come back in
// Row::error with the row still returned, so no row is ever lost or shifted;
// the lines a broken quote swallowed are read again as rows of their own.
// Faults that leave nothing trustworthy to read (no header, a byte-order
// mark, duplicate or missing columns) stop the reader: next() returns false
// and fatal() says why, with its line.
class LogReader {
public:
    explicit LogReader(std::istream &in, ReaderOptions options = {});
    ~LogReader();
    LogReader(const LogReader &) = delete;
    LogReader &operator=(const LogReader &) = delete;

    // The header's names (empty when it could not be read).
    const std::vector<std::string> &header() const;
    // The next row; false at the end of the log or after a fatal fault.
    bool next(Row &row);
    // The fields of the row last returned, as text (empty when the record
    // could not be split into the header's columns).
    const std::vector<std::string> &fields() const;
    // Non-empty after a fatal fault: "line N: what".
    const std::string &fatal() const;
    // Number of rows returned so far.
    size_t rows() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The whole log in memory (for calibration and for Python). Returns false,
// with the reason in `fatal`, on a fatal fault; rows read before it are kept.
bool readLog(std::istream &in, const ReaderOptions &options, std::vector<Row> &rows,
             std::string &fatal);
// The same from a file ("-": standard input); false with the reason when the
// file cannot be opened.
bool readLogFile(const std::string &path, const ReaderOptions &options, std::vector<Row> &rows,
                 std::string &fatal);

// ---------------------------------------------------------------------------
// Replay

// Replays rows one at a time, in order: the run state is reset before the
// first row and whenever the run changes (rows with an error count for the
// run, but are not measured). Exactly what the sensor service does.
class Replayer {
public:
    // Measures `row` into `result`; false (result zeroed) for a row with an
    // error.
    bool step(const Row &row, UVAlgResult &result);
    // Forget the current run: the next row starts a new one.
    void restart();

private:
    bool started_ = false;
    std::string run_;
};

// All rows in order; results[i] belongs to rows[i] (all zero for a row with
// an error), computed[i] says whether it was measured.
void runRows(const std::vector<Row> &rows, std::vector<UVAlgResult> &results,
             std::vector<bool> &computed);

// ---------------------------------------------------------------------------
// Tuning values

constexpr int kTuningCount = 7;
struct TuningInfo {
    const char *variable;   // the environment variable the engine reads
    const char *shortName;  // the name accepted by --set and in tuning files
    double defaultValue;    // the engine's default (the index scale as the engine rounds it)
};
extern const TuningInfo kTuningInfo[kTuningCount];
enum TuningIndex { kThreshold, kMaximum, kSlope, kExpFactor, kExpHR, kExpGesture, kIndexScale };

enum class TuningSource { Default, Environment, File, Option };
const char *sourceName(TuningSource s);  // "default", "environment", "file", "option"

// The seven values in effect and where each came from.
struct Tunings {
    bool set[kTuningCount] = {};            // false: the engine's default applies
    double value[kTuningCount] = {};        // meaningful where set
    TuningSource source[kTuningCount] = {};  // Default where not set
    double effective(int i) const { return set[i] ? value[i] : kTuningInfo[i].defaultValue; }
};

// Index of a tuning by variable name or short name; -1 if it is neither.
int tuningIndex(const std::string &name);
// The values the environment holds now, as the engine would read them.
Tunings tuningsFromEnvironment();
// Sets one value from "NAME=VALUE"; false with the reason for an unknown
// name or a value that is not a finite number.
bool setTuning(Tunings &t, const std::string &assignment, TuningSource source, std::string &why);
// Reads a tuning file's text (NAME=VALUE lines, # comments, blank lines);
// false with "line N: why" on the first bad line.
bool readTuningText(const std::string &text, Tunings &t, TuningSource source, std::string &why);
// The text of a tuning file that readTuningText reads back bit for bit.
std::string tuningText(const Tunings &t, const std::string &comment);
// Puts the values into this process's environment, where the engine reads
// them: set values are written (shortest text that reads back the same),
// values left at their default are unset.
void applyTunings(const Tunings &t);

// ---------------------------------------------------------------------------
// Scoring against a reference

constexpr double kWattsPerIndex = 0.025;  // erythemally weighted W/m2 per UV index unit
constexpr double kJoulesPerSed = 100.0;   // J/m2 in one standard erythema dose

// WHO exposure category of a UV index: 0 low (0-2), 1 moderate (3-5), 2 high
// (6-7), 3 very high (8-10), 4 extreme (11+), the index rounded to a whole
// number first as it is published.
int exposureCategory(double uvIndex);

// A row is scored when it was measured, its reference is present and its
// index is on the usual scale (a row with normalizeIndex set gives index / 5,
// capped at 1, which no radiometer reading can be compared with).
struct Metrics {
    size_t rows = 0;      // rows seen (errors included)
    size_t scored = 0;    // rows with a measurement and a reference
    double bias = 0.0;    // mean of engine - reference
    double mae = 0.0;     // mean absolute difference
    double rmse = 0.0;    // root mean square difference
    double maxDifference = 0.0;  // the signed difference of largest magnitude
    size_t maxLine = 0;          // its row's physical line (0 when nothing is scored)
    double within05 = 0.0, within1 = 0.0;  // share of scored rows with |d| <= 0.5, <= 1
    double sameCategory = 0.0;             // share in the same exposure category
    // Erythemal dose over the scored rows, trapezoids between consecutive
    // scored rows of a run in time order (an interval that goes back in time
    // adds nothing), in SED.
    double doseEngine = 0.0, doseReference = 0.0;
};

struct RunMetrics {
    std::string run;
    Metrics metrics;
};

struct Summary {
    std::vector<RunMetrics> runs;  // in the order the runs start
    Metrics overall;
};

// Builds a summary as rows stream past, in bounded memory per run.
class SummaryBuilder {
public:
    SummaryBuilder();
    ~SummaryBuilder();
    // `engineIndex` is field 3 of the row's result; ignored unless computed.
    void add(const Row &row, bool computed, double engineIndex);
    Summary finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The summary of replayed rows (engineIndex[i] and computed[i] for rows[i]).
Summary summarise(const std::vector<Row> &rows, const std::vector<double> &engineIndex,
                  const std::vector<bool> &computed);

// ---------------------------------------------------------------------------
// Calibration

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

}  // namespace zqcli

#endif
