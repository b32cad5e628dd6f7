// field_log.h - a field log of raw measurements, read row by row.
//
// A log is CSV with a header naming the columns after runUVAlgorithm's
// arguments (kInputColumns), an optional `run` column (a new measurement run,
// with the run state reset, whenever its value changes), an optional
// `source` column (the phone a row comes from, as a replay of several logs
// writes it) and, when asked for, a reference column holding a calibrated
// radiometer's UV index.
//
// The rules for the text of a cell are those of number.h.
#ifndef ZENQAUV_ANALYSIS_FIELD_LOG_H
#define ZENQAUV_ANALYSIS_FIELD_LOG_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zenqauv::analysis {

// The measurement columns a log must have, in runUVAlgorithm's order.
constexpr int kInputColumns = 15;
extern const char *const kInputColumnNames[kInputColumns];
// The column whose changes start a new run (optional).
extern const char *const kRunColumnName;
// The column naming the phone or log a row comes from (optional).
extern const char *const kSourceColumnName;

// Why a column cannot hold the reference ("" when it can): a reference is
// a column of its own, never one the engine reads (uvCount scored as a UV
// index) nor the run or source column, which would score the log against
// itself.
std::string referenceColumnFault(const std::string &name);

// Which measurement run a row belongs to. The reader (or, for a frame, the
// row builder's caller) fills it once; replay, scoring, charts, reports and
// calibration compare keys and nothing else, so two logs that use the same
// run names never share a run.
struct RunKey {
    std::string log;     // the log the row was read from, as the user named it
                         // ("standard input" for "-"; "" for a frame)
    std::string source;  // the `source` column's value ("" without one)
    std::string run;     // the `run` column's value ("" without one)

    bool operator==(const RunKey &o) const { return run == o.run && source == o.source && log == o.log; }
    bool operator!=(const RunKey &o) const { return !(*this == o); }
    // Where the run's rows come from, for its name: the source column's
    // value where the log has one, otherwise the log ("" for a frame).
    std::string where() const;
};

// One measurement of a log, with what the reader learnt about it.
struct Row {
    int32_t uvCount = 0, hrCount = 0, gestureCount = 0;
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double temperature = 0.0, latitude = 0.0, longitude = 0.0, zoneOffset = 0.0;
    int32_t zoneAdjust = 0, normalizeIndex = 0;
    RunKey key;                  // the row's run (a row that cannot be split keeps
                                 // the run before it)
    bool hasReference = false;   // the reference column holds a number
    double reference = 0.0;      // the reference radiometer's UV index
    double utSeconds = 0.0;      // the instant, UT seconds since 1970-01-01 00:00
    size_t line = 0;             // physical line (from 1) where the record starts
    std::string error;           // non-empty: why the row cannot be replayed
    std::string referenceError;  // non-empty: why the reference cell is not scored
                                 // (the row is still measured)
};

// The instant of a row's date, time and offset from UT (zoneOffset +
// zoneAdjust), in UT seconds since 1970-01-01 00:00 (Row::utSeconds).
double utSecondsOf(const Row &row);

struct ReaderOptions {
    std::string log;                  // the log's name for the run keys (RunKey::log)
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
// A UTF-8 byte-order mark at the very start is read past (spreadsheets write
// one); anywhere else it is text like any other, and refused where a name or
// a number is expected. Faults that leave nothing trustworthy to read (no
// header, two byte-order marks at the start, duplicate or missing columns) stop the reader: next() returns false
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

// A log's name as messages and run keys give it: the path as given, or
// "standard input" for "-".
std::string logName(const std::string &path);

// The whole log in memory (for calibration and for Python). Returns false,
// with the reason in `fatal`, on a fatal fault; rows read before it are kept.
bool readLog(std::istream &in, const ReaderOptions &options, std::vector<Row> &rows,
             std::string &fatal);
// The same from a file ("-": standard input), its rows keyed by the file's
// name (logName) unless options.log names it; false with the reason when the
// file cannot be opened.
bool readLogFile(const std::string &path, const ReaderOptions &options, std::vector<Row> &rows,
                 std::string &fatal);
// Each row handed to `each` as it is read, none kept (the same rules).
bool readLog(std::istream &in, const ReaderOptions &options, const std::function<void(const Row &)> &each,
             std::string &fatal);
bool readLogFile(const std::string &path, const ReaderOptions &options,
                 const std::function<void(const Row &)> &each, std::string &fatal);

}  // namespace zenqauv::analysis

#endif
