// files.cpp - field log files read, replayed and written by the analysis
// library itself, for zenqauv.dask: no pandas parse in between, and the GIL
// released for the whole of the reading, the engine and the writing, so the
// threads of one Dask worker replay different files at the same time.
//
// Given: a log file's path (as the client resolved it), the name its rows'
// run keys carry, the columns it must have, the reference column ("" for none) and the tuning values
// themselves (never the worker's environment). Returned:
//  - log_header: the log's columns, from its header line alone;
//  - file_layout: the frame a replayed file becomes, column by column;
//  - replay_file: those columns as numpy arrays;
//  - replay_file_to: the rows written to a file exactly as `zenqauv replay
//    FILE --output TARGET` writes them (report::RowWriter, a temporary file
//    beside the target renamed into place), and the counts of rows.
//
// Numerics: every number is the reader's and the engine's own double; the
// frame's measurement cells are the values the reader took from the text
// (a cell that breaks the log's rules is missing), nothing is parsed twice
// on the way to a replayed row.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/record_fields.h"
#include "analysis/read_ahead.h"
#include "analysis/replay.h"
#include "analysis/run_pool.h"
#include "analysis/tunings.h"
#include "report/output_file.h"
#include "report/provenance.h"
#include "report/rows.h"
#include "tuning_text.h"

namespace py = pybind11;
namespace za = zenqauv::analysis;
namespace zr = zenqauv::report;

namespace zqpy {
namespace {


// The Row member each measurement column is read into, in the log's column
// order (kInputColumnNames): a 32-bit count, date, time or flag, or one of
// the four real-valued columns (temperature, latitude, longitude, offset).
struct Measurement {
    int32_t za::Row::*integer;
    double za::Row::*real;
};
const Measurement kMeasurements[za::kInputColumns] = {
    {&za::Row::uvCount, nullptr},      {&za::Row::hrCount, nullptr},
    {&za::Row::gestureCount, nullptr}, {&za::Row::year, nullptr},
    {&za::Row::month, nullptr},        {&za::Row::day, nullptr},
    {&za::Row::hour, nullptr},         {&za::Row::minute, nullptr},
    {&za::Row::second, nullptr},       {nullptr, &za::Row::temperature},
    {nullptr, &za::Row::latitude},     {nullptr, &za::Row::longitude},
    {nullptr, &za::Row::zoneOffset},   {&za::Row::zoneAdjust, nullptr},
    {&za::Row::normalizeIndex, nullptr}};

// What a frame column holds: whole numbers with missing cells (pandas
// Int64), doubles (NaN missing), or text (None missing).
enum class Kind { Integer, Real, Text };
const char *kindName(Kind k) { return k == Kind::Integer ? "int" : k == Kind::Real ? "real" : "text"; }

// The columns `zenqauv.replay` adds after the log's, in its order.
const char *const kScoreColumns[] = {"referenceUvIndex", "uvIndexDifference", "referenceError"};
const char *const kErrorColumn = "error";

bool addedByReplay(const std::string &name) {
    for (const za::Field &f : za::kFields) {
        if (name == f.name) return true;
    }
    for (const char *c : kScoreColumns) {
        if (name == c) return true;
    }
    return name == kErrorColumn;
}

// One column of the frame and where its cells come from.
struct FrameColumn {
    std::string name;
    Kind kind;
    enum class From { Source, Log, Field, Reference, Difference, ReferenceError, Error } from;
    int logIndex = -1;     // the header's column (From::Log)
    int measurement = -1;  // kInputColumnNames' index, for a measurement column
    int field = -1;        // kFields' index (From::Field)
};

// The frame a replayed log becomes: a leading `source` (the log) unless the
// log has a column of that name, the log's columns (less those the replay
// adds afresh, as for a replay of a replay), then the added ones.
std::vector<FrameColumn> layoutOf(const std::vector<std::string> &header, bool scoring) {
    std::vector<FrameColumn> out;
    bool hasSource = false;
    for (const std::string &h : header) hasSource = hasSource || h == za::kSourceColumnName;
    if (!hasSource) out.push_back({za::kSourceColumnName, Kind::Text, FrameColumn::From::Source});
    for (size_t i = 0; i < header.size(); ++i) {
        if (addedByReplay(header[i])) continue;
        FrameColumn c{header[i], Kind::Text, FrameColumn::From::Log, static_cast<int>(i)};
        for (int m = 0; m < za::kInputColumns; ++m) {
            if (header[i] == za::kInputColumnNames[m]) {
                c.measurement = m;
                c.kind = kMeasurements[m].real != nullptr ? Kind::Real : Kind::Integer;
            }
        }
        out.push_back(c);
    }
    for (int f = 0; f < za::kFieldCount; ++f) {
        out.push_back({za::kFields[f].name, Kind::Real, FrameColumn::From::Field, -1, -1, f});
    }
    if (scoring) {
        out.push_back({kScoreColumns[0], Kind::Real, FrameColumn::From::Reference});
        out.push_back({kScoreColumns[1], Kind::Real, FrameColumn::From::Difference});
        out.push_back({kScoreColumns[2], Kind::Text, FrameColumn::From::ReferenceError});
    }
    out.push_back({kErrorColumn, Kind::Text, FrameColumn::From::Error});
    return out;
}

// A log file opened and its header read; `why` says what stops it.
struct OpenLog {
    std::ifstream file;
    std::unique_ptr<za::LogReader> reader;
    std::string why;

    // `layout`: the columns the log must have (those of the fleet's first
    // log), or null for any.
    OpenLog(const std::string &path, const std::string &log, const std::string &reference,
            const std::vector<std::string> *layout) {
        file.open(path, std::ios::binary);
        if (!file) {
            why = "cannot open '" + path + "'";
            return;
        }
        za::ReaderOptions ro;
        ro.log = log;
        ro.referenceColumn = reference;
        reader = std::make_unique<za::LogReader>(file, ro);
        if (fatalCheck(log) && layout != nullptr && reader->header() != *layout) {
            why = log + ": its columns differ from the first log's; replay logs of one layout together";
        }
    }
    // The command's words for a fault that stops the log: "LOG:N: what".
    bool fatalCheck(const std::string &log) {
        if (reader->fatal().empty()) return true;
        why = log + ":" + reader->fatal().substr(5);
        return false;
    }
};

// Text cells kept once for each run of equal values (a log's run, source
// and error cells repeat row after row), then handed to Python as shared
// str objects.
class TextColumn {
public:
    void add(const std::string &t, bool present) {
        if (!present) {
            ids_.push_back(kNone);
            return;
        }
        if (ids_.empty() || ids_.back() == kNone || distinct_[ids_.back()] != t) {
            distinct_.push_back(t);
            ids_.push_back(static_cast<uint32_t>(distinct_.size() - 1));
        } else {
            ids_.push_back(ids_.back());
        }
    }
    // With the GIL: an object array, None where missing. Invalid UTF-8 bytes
    // come as \xHH, as the command's messages and JSON Lines show them.
    py::array objects() const {
        std::vector<py::object> made;
        made.reserve(distinct_.size());
        for (const std::string &t : distinct_) {
            const std::string s = za::utf8Escaped(t);
            PyObject *o = PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
            if (o == nullptr) throw py::error_already_set();
            made.push_back(py::reinterpret_steal<py::object>(o));
        }
        py::array a(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(ids_.size())});
        PyObject **cells = static_cast<PyObject **>(a.mutable_data());
        for (size_t i = 0; i < ids_.size(); ++i) {
            PyObject *cell = ids_[i] == kNone ? Py_None : made[ids_[i]].ptr();
            Py_INCREF(cell);
            Py_XDECREF(cells[i]);
            cells[i] = cell;
        }
        return a;
    }

private:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    std::vector<std::string> distinct_;
    std::vector<uint32_t> ids_;
};

// The cells of one frame column as they are gathered, before Python sees them.
struct Gathered {
    std::vector<int64_t> integers;
    std::vector<uint8_t> missing;  // Integer: true where the cell is missing
    std::vector<double> reals;
    TextColumn text;
};

// One replayed row into the frame's columns.
void gather(const std::vector<FrameColumn> &layout, const za::Row &row,
            const std::vector<std::string> &fields, bool computed, const UVAlgResult &res,
            std::vector<Gathered> &cols) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const bool split = !fields.empty();
    for (size_t j = 0; j < layout.size(); ++j) {
        const FrameColumn &c = layout[j];
        Gathered &g = cols[j];
        switch (c.from) {
            case FrameColumn::From::Source: g.text.add(row.key.log, true); break;
            case FrameColumn::From::Log: {
                const std::string *cell = split ? &fields[static_cast<size_t>(c.logIndex)] : nullptr;
                if (c.kind == Kind::Text) {
                    g.text.add(split ? *cell : std::string(), split);
                    break;
                }
                // A row without an error holds every measurement as read; in
                // one with an error only the cells that keep the rules count.
                const Measurement &m = kMeasurements[c.measurement];
                bool ok = split;
                int32_t k = 0;
                double v = 0.0;
                if (ok && row.error.empty()) {
                    if (m.integer != nullptr) k = row.*m.integer; else v = row.*m.real;
                } else if (ok) {
                    ok = m.integer != nullptr ? za::parseInt32(*cell, k) : za::parseReal(*cell, v);
                }
                if (c.kind == Kind::Integer) {
                    g.integers.push_back(ok ? k : 0);
                    g.missing.push_back(!ok);
                } else {
                    g.reals.push_back(ok ? v : kNaN);
                }
                break;
            }
            case FrameColumn::From::Field:
                g.reals.push_back(computed ? res.*za::kFields[c.field].member : kNaN);
                break;
            case FrameColumn::From::Reference: g.reals.push_back(row.hasReference ? row.reference : kNaN); break;
            case FrameColumn::From::Difference:
                g.reals.push_back(computed && row.hasReference ? res.uvIndex - row.reference : kNaN);
                break;
            case FrameColumn::From::ReferenceError:
                g.text.add(row.referenceError, !row.referenceError.empty());
                break;
            case FrameColumn::From::Error: g.text.add(row.error, !row.error.empty()); break;
        }
    }
}

// The output files' temporaries are kept in one process-wide list (for the
// signal handler that removes them), which threads must not fill at once.
std::mutex &outputsMutex() {
    static std::mutex m;
    return m;
}

// Every row of `reader` through `replayer`, then to `use(row, fields,
// computed, result)`, which returns false to stop. Three threads share the
// work, as in the command: the file is parsed a chunk or two ahead, the
// engine takes the rows in order on this thread, and `use` follows behind on
// a thread of its own.
template <class Use>
void replayInChunks(za::LogReader &reader, za::Replayer &replayer, Use use) {
    constexpr size_t kChunk = 4096;
    struct Measured {
        std::unique_ptr<za::RowBatch> batch;
        std::vector<UVAlgResult> results;
        std::vector<char> computed;
    };
    za::ReadAhead ahead(reader, nullptr, kChunk, 3);
    za::Handoff<Measured> behind(2);
    std::atomic<bool> stopped{false};
    std::thread using_([&] {
        Measured m;
        while (behind.pop(m)) {
            for (size_t i = 0; i < m.batch->size && !stopped; ++i) {
                if (!use(m.batch->rows[i], m.batch->fields[i], m.computed[i] != 0, m.results[i])) stopped = true;
            }
            ahead.give(std::move(m.batch));
        }
    });
    while (std::unique_ptr<za::RowBatch> batch = ahead.take()) {
        Measured m;
        m.results.resize(batch->size);
        m.computed.resize(batch->size);
        {
            // The engine's part takes the library's lock for the Sun's place
            // of every row; threads replaying files at once would hand it
            // back and forth at every row. So a chunk's rows go through the
            // engine as one sequence of the library's, in order, with the
            // file's own run state.
            const zenqauv::LibrarySequence sequence;
            for (size_t i = 0; i < batch->size; ++i) m.computed[i] = replayer.step(batch->rows[i], m.results[i]);
        }
        m.batch = std::move(batch);
        if (stopped || !behind.push(std::move(m))) break;
    }
    behind.close();
    using_.join();
}

// On a worker: one log read into the rows a fit holds (its Sun places found
// a chunk at a time, each chunk one sequence of the library's), as bytes,
// with the file's size and digest for the fit's provenance. A row that
// cannot be read stops it, as the command refuses such a log.
py::tuple calibrationRowsOfFile(const std::string &path, const std::string &log,
                                const std::vector<std::string> &expected, const std::string &reference) {
    std::string why, bytes;
    zr::FileRead digest;
    {
        py::gil_scoped_release release;
        OpenLog in(path, log, reference, &expected);
        if (in.why.empty()) {
            za::CalibrationRows rows;
            {
                za::ReadAhead ahead(*in.reader, nullptr, 4096, 3);
                while (std::unique_ptr<za::RowBatch> batch = ahead.take()) {
                    for (size_t i = 0; i < batch->size && why.empty(); ++i) {
                        const za::Row &row = batch->rows[i];
                        if (!row.error.empty()) {
                            why = log + ":" + std::to_string(row.line) + ": " + za::utf8Escaped(row.error) +
                                  "; mend the log first";
                        }
                    }
                    if (!why.empty()) break;
                    const zenqauv::LibrarySequence sequence;
                    for (size_t i = 0; i < batch->size; ++i) rows.add(batch->rows[i]);
                    ahead.give(std::move(batch));
                }
            }
            if (why.empty() && in.fatalCheck(log)) bytes = rows.bytes();
            if (why.empty()) why = in.why;
        } else {
            why = in.why;
        }
        if (why.empty()) digest = zr::fileRead(path);
    }
    if (!why.empty()) throw py::value_error(why);
    return py::make_tuple(py::bytes(bytes), digest.bytes, digest.sha256);
}

// On a worker: one log's rows as a fit holds them, kept between a fit's
// trials, which replay its runs where they are.
class FitPart {
public:
    explicit FitPart(const py::bytes &data) {
        std::string why;
        if (!za::CalibrationRows::fromBytes(std::string(data), rows_, why)) throw py::value_error(why);
    }
    std::size_t runs() const { return rows_.runs(); }
    // The sums of the given runs (places among this log's runs, in order) and,
    // when asked, their scored rows' differences, with the GIL let go.
    py::tuple replay(const std::vector<double> &tuning, const std::vector<std::size_t> &runs, bool residuals,
                     unsigned threads) {
        if (tuning.size() != 7) throw py::value_error("seven tuning values, in the engine's order");
        for (std::size_t r : runs) {
            if (r >= rows_.runs()) throw py::value_error("run " + std::to_string(r) + " is not in this log");
        }
        const zenqauv::EngineTuning t{tuning[0], tuning[1], tuning[2], tuning[3],
                                      tuning[4], tuning[5], static_cast<float>(tuning[6])};
        py::array_t<double> sums(static_cast<py::ssize_t>(runs.size()));
        std::vector<double> differences;
        double *out = sums.mutable_data();
        {
            py::gil_scoped_release release;
            za::replayRuns(rows_, t, runs, threads > 0 ? threads : za::defaultThreads(), out,
                           residuals ? &differences : nullptr);
        }
        if (!residuals) return py::make_tuple(sums, py::none());
        return py::make_tuple(sums, py::array_t<double>(static_cast<py::ssize_t>(differences.size()),
                                                        differences.data()));
    }

private:
    za::CalibrationRows rows_;
};

py::list logHeader(const std::string &path) {
    std::vector<std::string> header;
    std::string why;
    {
        py::gil_scoped_release release;
        OpenLog log(path, path, "", nullptr);
        if (log.why.empty()) header = log.reader->header(); else why = log.why;
    }
    if (!why.empty()) throw py::value_error(why);
    return py::cast(header);
}

py::list fileLayout(const std::vector<std::string> &header, bool scoring) {
    py::list out;
    for (const FrameColumn &c : layoutOf(header, scoring)) out.append(py::make_tuple(c.name, kindName(c.kind)));
    return out;
}

py::tuple replayFile(const std::string &path, const std::string &log,
                     const std::vector<std::string> &expected, const std::string &reference,
                     const TuningArguments &pairs) {
    const za::Tunings t = withArguments(za::Tunings{}, pairs);
    std::vector<std::string> header;
    std::vector<FrameColumn> layout;
    std::vector<Gathered> cols;
    std::string why;
    size_t rows = 0, bad = 0;
    {
        py::gil_scoped_release release;
        OpenLog in(path, log, reference, &expected);
        if (in.why.empty()) {
            header = in.reader->header();
            layout = layoutOf(header, !reference.empty());
            cols.resize(layout.size());
            za::Replayer replayer(t);
            replayInChunks(*in.reader, replayer, [&](const za::Row &row, const std::vector<std::string> &fields,
                                                     bool computed, const UVAlgResult &res) {
                bad += row.error.empty() ? 0 : 1;
                gather(layout, row, fields, computed, res, cols);
                return true;
            });
            rows = in.reader->rows();
            in.fatalCheck(log);
        }
        why = in.why;
    }
    if (!why.empty()) throw py::value_error(why);
    py::list columns;
    for (size_t j = 0; j < layout.size(); ++j) {
        Gathered &g = cols[j];
        py::object cells;
        if (layout[j].kind == Kind::Integer) {
            cells = py::make_tuple(py::array_t<int64_t>(static_cast<py::ssize_t>(rows), g.integers.data()),
                                   py::array_t<bool>(static_cast<py::ssize_t>(rows),
                                                     reinterpret_cast<const bool *>(g.missing.data())));
        } else if (layout[j].kind == Kind::Real) {
            cells = py::array_t<double>(static_cast<py::ssize_t>(rows), g.reals.data());
        } else {
            cells = g.text.objects();
        }
        columns.append(py::make_tuple(layout[j].name, kindName(layout[j].kind), cells));
        g = Gathered{};  // each column's buffers go as soon as Python holds a copy
    }
    return py::make_tuple(columns, rows, bad);
}

py::tuple replayFileTo(const std::string &path, const std::string &log,
                       const std::vector<std::string> &expected, const std::string &target,
                       bool jsonLines, const std::string &reference, const TuningArguments &pairs) {
    const za::Tunings t = withArguments(za::Tunings{}, pairs);
    std::string why;
    size_t rows = 0, bad = 0;
    {
        py::gil_scoped_release release;
        std::ostringstream noStandardOutput;
        zr::Outputs outputs;
        zr::Output *out = nullptr;
        OpenLog in(path, log, reference, &expected);
        if (in.why.empty()) {
            std::lock_guard<std::mutex> lock(outputsMutex());
            outputs.input(path);
            out = outputs.add(target, "output", noStandardOutput, why);
            if (out == nullptr) why = "cannot write the replay of '" + path + "': " + why;
        } else {
            why = in.why;
        }
        if (out != nullptr) {
            const zr::RowWriter writer(jsonLines ? zr::RowFormat::JsonLines : zr::RowFormat::Csv,
                                       in.reader->header(), false, !reference.empty());
            std::string text = writer.head();
            za::Replayer replayer(t);
            replayInChunks(*in.reader, replayer, [&](const za::Row &row, const std::vector<std::string> &fields,
                                                     bool computed, const UVAlgResult &res) {
                std::string error;
                if (!row.error.empty()) {
                    ++bad;
                    error = "line " + std::to_string(row.line) + ": " + row.error;
                }
                writer.add(row, fields, computed, res, error, text);
                if (text.size() > (1 << 16)) {
                    out->stream().write(text.data(), static_cast<std::streamsize>(text.size()));
                    text.clear();
                }
                return out->good();
            });
            out->stream().write(text.data(), static_cast<std::streamsize>(text.size()));
            rows = in.reader->rows();
            std::lock_guard<std::mutex> lock(outputsMutex());
            if (!in.fatalCheck(log)) {
                why = in.why + "; " + out->name() + " was left as it was";
                outputs.abandon();
            } else if (!out->good()) {
                why = "cannot write " + out->name();
                outputs.abandon();
            } else if (!outputs.commit(why)) {
                outputs.abandon();
            }
        }
    }
    if (!why.empty()) throw py::value_error(why);
    return py::make_tuple(rows, bad);
}

}  // namespace

void registerFiles(py::module_ &m) {
    m.def("log_header", &logHeader, py::arg("path"),
          "The columns of a log file, from its header line alone.");
    m.def("file_layout", &fileLayout, py::arg("header"), py::arg("scoring"),
          "The (name, kind) of every column of a replayed log with this header.");
    m.def("replay_file", &replayFile, py::arg("path"), py::arg("log"), py::arg("header"), py::arg("reference"),
          py::arg("tunings"),
          "Read and replay a log file; returns ([(name, kind, cells)], rows, unreadable rows).");
    m.def("replay_file_to", &replayFileTo, py::arg("path"), py::arg("log"), py::arg("header"), py::arg("target"),
          py::arg("json_lines"), py::arg("reference"), py::arg("tunings"),
          "Replay a log file into TARGET as `zenqauv replay` writes it; returns (rows, unreadable rows).");
    m.def("calibration_rows_of_file", &calibrationRowsOfFile, py::arg("path"), py::arg("log"),
          py::arg("expected"), py::arg("reference"),
          "One log read into the rows a fit holds: (bytes, file size, SHA-256).");
    py::class_<FitPart>(m, "FitPart", "One log's rows as a fit holds them, for its trials on a worker.")
        .def(py::init<const py::bytes &>(), py::arg("rows"))
        .def("runs", &FitPart::runs)
        .def("replay", &FitPart::replay, py::arg("tuning"), py::arg("runs"), py::arg("residuals"),
             py::arg("threads") = 1u);
    m.def("tunings_in_effect", [](const TuningArguments &pairs) {
        const za::Tunings t = withArguments(za::tuningsFromEnvironment(), pairs);
        TuningArguments out;
        for (int i = 0; i < za::kTuningCount; ++i) {
            if (t.set[i]) out.emplace_back(za::kTuningInfo[i].variable, t.value[i]);
        }
        return out;
    }, py::arg("tunings"), "The tuning values set here (environment, then these), as values to ship.");
}

}  // namespace zqpy
