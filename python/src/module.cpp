// module.cpp - zenqauv._core, the compiled half of the Python package.
//
// Given: numpy arrays from the pure-Python layer (zenqauv/*.py), which checks
// the user's input and builds the DataFrames. Returned: numpy arrays of
// results. Every loop over rows or instants is here, in C++, with the GIL
// released.
//
// Replay, scoring and calibration are the command's own analysis code over
// rows read from the arrays (frame_rows.cpp); the tunings and the run state
// are values of each call, so calls on different threads run at once and
// each gives what it gives alone. The solar positions hold the module's
// lock around the library's place pair (solar_position.cpp).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <chrono>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/calibration.h"
#include "analysis/delta_t.h"
#include "analysis/limits.h"
#include "analysis/lane_width.h"
#include "analysis/field_log.h"
#include "analysis/number.h"
#include "analysis/record_fields.h"
#include "analysis/replay.h"
#include "analysis/run_pool.h"
#include "analysis/scoring.h"
#include "analysis/tunings.h"
#include "report/acceptance.h"
#include "report/calibration_text.h"
#include "report/html_report.h"
#include "report/output_file.h"
#include "report/paired_replay.h"
#include "report/provenance.h"
#include "report/scoring_text.h"
#include "report/tuning_file.h"
#include "frame_rows.h"
#include "solar_position.h"
#include "pvlib_position.h"
#include "day_events.h"
#include "tuning_text.h"
#include "files.h"

namespace py = pybind11;
namespace za = zenqauv::analysis;
using za::Row;

namespace zqpy {
namespace {

// The environment's tunings with the caller's values over them.
za::Tunings tuningsWith(const TuningArguments &arguments) {
    return withArguments(za::tuningsFromEnvironment(), arguments);
}

// The figures of a set of rows; those of the differences are NaN when no
// row is scored (the command writes null).
py::dict metricsDict(const za::Metrics &m) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const bool any = m.scored > 0;
    py::dict d;
    d["rows"] = m.rows;
    d["scored"] = m.scored;
    d["bias"] = any ? m.bias : kNaN;
    d["mae"] = any ? m.mae : kNaN;
    d["rmse"] = any ? m.rmse : kNaN;
    d["max_difference"] = any ? m.largestDifference : kNaN;
    d["max_row"] = m.largestDifferenceLine;  // position from 1; 0 when nothing is scored
    d["within_0_5"] = any ? m.within05 : kNaN;
    d["within_1"] = any ? m.within1 : kNaN;
    d["same_category"] = any ? m.sameCategory : kNaN;
    d["dose_engine_sed"] = m.doseEngine;
    d["dose_reference_sed"] = m.doseReference;
    return d;
}

// A frame replayed a stretch of rows at a time, with one run state across
// the stretches: the caller hands in consecutive stretches of the frame's
// columns (their run keys comparable across stretches) and the result's
// columns, allocated whole once, and each stretch's results are written at
// its place in them. The rows go through the engine in order, exactly as one
// replay of the whole frame, so the fields are bit for bit the serial ones;
// only a stretch is ever held as rows.
class FrameReplay {
public:
    explicit FrameReplay(const TuningArguments &tunings) : replayer_(tuningsWith(tunings)) {}

    // Rows [start, start + n) of the result: `fields` the 13 fields (15 with
    // the reference and the difference), float64 and one cell per row of the
    // whole frame; `errors` and `referenceErrors` object arrays of the same
    // length (None where a row has no reason; the second is None without a
    // reference).
    void feed(const std::vector<py::array> &columns, const py::object &runs, const py::object &reference,
              const std::string &referenceName, std::size_t start, std::size_t n,
              const std::vector<py::array> &fields, const py::array &errors, const py::object &referenceErrors) {
        const bool scoring = !reference.is_none();
        if (fields.size() != (scoring ? 15u : 13u)) {
            throw py::value_error(scoring ? "a scored replay has 15 field columns" : "a replay has 13 field columns");
        }
        std::vector<double *> out;
        out.reserve(fields.size());
        for (const py::array &f : fields) out.push_back(static_cast<double *>(writable(f, py::dtype::of<double>(), start, n)));
        PyObject **errorCells = static_cast<PyObject **>(writable(errors, py::dtype("O"), start, n));
        PyObject **referenceErrorCells = nullptr;
        if (scoring) {
            referenceErrorCells = static_cast<PyObject **>(
                writable(referenceErrors.cast<py::array>(), py::dtype("O"), start, n));
        }
        FrameRows frame(columns, runs, reference, referenceName, n);
        frame.rows(0, n, rows_);
        for (std::size_t i = 0; i < n; ++i) rows_[i].line = start + i + 1;  // the row's place in the frame
        results_.assign(n, UVAlgResult{});
        computed_.assign(n, 0);
        {
            // One sequence of the library's: no other thread's call comes
            // between this stretch's rows. The run state is the replayer's own.
            py::gil_scoped_release release;
            const zenqauv::LibrarySequence sequence;
            for (std::size_t i = 0; i < n; ++i) computed_[i] = replayer_.step(rows_[i], results_[i]) ? 1 : 0;
        }
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t f = 0; f < 13; ++f) {
            const auto member = za::kFields[f].member;
            for (std::size_t i = 0; i < n; ++i) out[f][start + i] = computed_[i] ? results_[i].*member : kNaN;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const za::Row &row = rows_[i];
            if (scoring) {
                out[13][start + i] = row.hasReference ? row.reference : kNaN;
                out[14][start + i] = computed_[i] && row.hasReference ? results_[i].uvIndex - row.reference : kNaN;
                text(referenceErrorCells[start + i], row.referenceError);
            }
            text(errorCells[start + i], row.error);
        }
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }

private:
    // The data of a result column, checked to be one that this replay can
    // write rows [start, start + n) of in place (never a converted copy).
    static void *writable(py::array a, const py::dtype &dtype, std::size_t start, std::size_t n) {
        if (!a.dtype().is(dtype) || a.ndim() != 1 || !a.writeable() ||
            !(a.flags() & py::array::c_style) || static_cast<std::size_t>(a.size()) < start + n) {
            throw py::value_error("a result column is not a writable contiguous array of its type covering the rows");
        }
        return a.mutable_data();
    }
    // A reason as a str cell (None for no reason).
    static void text(PyObject *&cell, const std::string &t) {
        PyObject *made = Py_None;
        if (t.empty()) {
            Py_INCREF(made);
        } else {
            made = PyUnicode_FromStringAndSize(t.data(), static_cast<Py_ssize_t>(t.size()));
            if (made == nullptr) throw py::error_already_set();
        }
        Py_XDECREF(cell);
        cell = made;
    }

    za::Replayer replayer_;
    std::vector<za::Row> rows_;
    std::vector<UVAlgResult> results_;
    std::vector<char> computed_;
};

// Scores replayed rows: `index` is each row's engine UV index (NaN where
// the row was not measured), `elevation` the Sun's (None: unknown).
py::tuple summary(const std::vector<py::array> &columns, const py::object &runs,
                  const py::object &reference, const std::string &referenceName,
                  const py::array_t<double, py::array::c_style | py::array::forcecast> &index,
                  std::size_t n, const py::object &elevation, const py::object &minReference) {
    if (static_cast<std::size_t>(index.size()) != n) {
        throw py::value_error("uvIndex does not have one value per row");
    }
    std::optional<py::array_t<double, py::array::c_style | py::array::forcecast>> sun;
    if (!elevation.is_none()) {
        sun = elevation.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
        if (static_cast<std::size_t>(sun->size()) != n) throw py::value_error("sunElevation does not have one value per row");
    }
    za::SummaryOptions so;
    if (!minReference.is_none()) {
        so.haveMinReference = true;
        so.minReference = minReference.cast<double>();
    }
    // The rows scored as they stream past, a stretch at a time, in order:
    // the figures of the whole log, never the log held as rows.
    constexpr std::size_t kChunk = 65536;
    FrameRows frame(columns, runs, reference, referenceName, n);
    za::SummaryBuilder builder(so);
    std::vector<za::Row> rows;
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t end = std::min(n, start + kChunk);
        frame.rows(start, end, rows);
        py::gil_scoped_release release;
        for (std::size_t i = start; i < end; ++i) {
            UVAlgResult r{};
            r.uvIndex = index.data()[i];
            r.sunElevation = sun ? sun->data()[i] : std::numeric_limits<double>::quiet_NaN();
            const za::Row &row = rows[i - start];
            builder.add(row, row.error.empty() && !std::isnan(r.uvIndex), r);
        }
    }
    za::Summary s;
    {
        py::gil_scoped_release release;
        s = builder.finish();
    }
    py::list perRun;
    for (const za::RunMetrics &r : s.runs) {
        py::dict d = metricsDict(r.metrics);
        d["run"] = r.run.run;
        perRun.append(d);
    }
    // The command's summary JSON itself (without its provenance), as Python
    // objects: the same names and figures, null as None.
    const py::object json = py::module_::import("json").attr("loads")(
        zenqauv::report::summaryJson(s, referenceName).dump());
    return py::make_tuple(perRun, metricsDict(s.overall), json);
}

// The fit's options from the package's arguments.
za::CalibrationOptions fitOptions(const std::vector<std::string> &fit,
                                  const std::vector<std::pair<double, double>> &bounds,
                                  const TuningArguments &tunings, int starts, unsigned seed, bool force,
                                  int threads) {
    za::CalibrationOptions options;
    options.start = tuningsWith(tunings);
    for (const std::string &name : fit) {
        const int i = za::tuningIndex(name);
        if (i < 0) throw py::value_error("unknown tuning '" + name + "' to fit");
        options.fit.push_back(i);
    }
    for (const auto &b : bounds) options.bounds.push_back({b.first, b.second});
    if (starts < 1 || starts > 100) throw py::value_error("starts must be 1 to 100");
    options.starts = starts;
    options.seed = seed;
    options.force = force;
    options.threads = threads > 0 ? static_cast<unsigned>(threads) : za::defaultThreads();
    return options;
}

// The fit of `rows`, with the GIL let go; with `remote` (not None) its
// trials are replayed by remote(tuning, runs, residuals), which returns each
// run's sum and, when asked, the scored rows' differences (see
// CalibrationOptions::replay).
za::CalibrationResult fitOf(const za::CalibrationRows &rows, za::CalibrationOptions &options,
                            const py::object &remote = py::none()) {
    // A fit of many rows takes minutes: every tenth of a second between
    // replays the GIL is taken back to let a signal handler run, and a
    // KeyboardInterrupt (Ctrl-C) ends the fit there. The fit is one
    // sequence of the library's between those moments, let go while the GIL
    // is taken, so no thread can wait for one holding the other.
    auto last = std::chrono::steady_clock::now();
    std::optional<zenqauv::LibrarySequence> sequence;
    options.stop = [&last, &sequence]() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last < std::chrono::milliseconds(100)) return false;
        last = now;
        sequence.reset();
        bool stop;
        {
            py::gil_scoped_acquire gil;
            stop = PyErr_CheckSignals() != 0;
        }
        sequence.emplace();
        return stop;
    };
    // A remote replay's failure is raised once the fit has stopped: the
    // Python error stays set and the next check ends the fit.
    bool remoteFailed = false;
    if (!remote.is_none()) {
        options.replay = [&](const zenqauv::EngineTuning &t, const std::vector<std::size_t> &runs, double *sums,
                             std::vector<double> *residuals) {
            std::fill(sums, sums + runs.size(), NAN);
            if (remoteFailed) return;
            sequence.reset();
            {
                py::gil_scoped_acquire gil;
                try {
                    const py::tuple got = remote(
                        py::make_tuple(t.threshold, t.max, t.slope, t.expFactor, t.expHR, t.expGesture,
                                       static_cast<double>(t.uvindex)),
                        py::array_t<std::size_t>(static_cast<py::ssize_t>(runs.size()), runs.data()),
                        residuals != nullptr);
                    const auto s = got[0].cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
                    if (static_cast<std::size_t>(s.size()) != runs.size()) {
                        throw py::value_error("the remote replay gave " + std::to_string(s.size()) +
                                              " sums for " + std::to_string(runs.size()) + " runs");
                    }
                    std::copy(s.data(), s.data() + s.size(), sums);
                    if (residuals != nullptr) {
                        const auto d = got[1].cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
                        residuals->assign(d.data(), d.data() + d.size());
                    }
                } catch (py::error_already_set &e) {
                    e.restore();
                    remoteFailed = true;
                } catch (const std::exception &e) {
                    PyErr_SetString(PyExc_RuntimeError, e.what());
                    remoteFailed = true;
                }
            }
            sequence.emplace();
        };
        const auto checks = options.stop;
        options.stop = [checks, &remoteFailed]() { return remoteFailed || checks(); };
    }
    za::CalibrationResult r;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    {
        py::gil_scoped_release release;
        sequence.emplace();
        r = za::calibrate(rows, options);
        sequence.reset();
    }
    options.stop = nullptr;
    options.replay = nullptr;
    if (remoteFailed) throw py::error_already_set();
    if (r.interrupted) throw py::error_already_set();  // the exception the handler raised
    if (!r.ok) throw py::value_error(r.error);
    return r;
}

// The package's dict of a fit: the values, the figures, the tuning file's
// text (its comment naming `logName`) and the fields of the command's
// report with its provenance `p`.
py::dict fitDict(const za::CalibrationResult &r, const za::CalibrationOptions &options,
                 const std::string &logName, const std::string &referenceName,
                 const zenqauv::report::Provenance &p) {
    py::dict fitted, all;
    const std::vector<int> &chosen = options.fit.empty()
        ? std::vector<int>(std::begin(za::kDefaultFit), std::end(za::kDefaultFit))
        : options.fit;
    for (int i : chosen) fitted[za::kTuningInfo[i].shortName] = r.fitted.effective(i);
    for (int i = 0; i < za::kTuningCount; ++i) {
        all[za::kTuningInfo[i].shortName] = r.fitted.effective(i);
    }
    py::dict d;
    d["fitted"] = fitted;
    d["tunings"] = all;
    d["before"] = metricsDict(r.before);
    d["after"] = metricsDict(r.after);
    d["replays"] = r.replays;
    d["tuning_text"] = zenqauv::report::tuningFileText(
        r.fitted, zenqauv::report::fitComment(r, logName, referenceName, options.force));
    // The report's fields, those of `zenqauv calibrate --report` itself.
    const py::dict report = py::module_::import("json").attr("loads")(
        zenqauv::report::calibrationJson(r, p).dump());
    for (const char *key : {"values", "correlation", "intervals", "bestRmse", "starts", "holdout"}) d[key] = report[key];
    return d;
}

py::dict calibrate(const std::vector<py::array> &columns, const py::object &runs,
                   const py::object &reference, const std::string &referenceName,
                   const std::vector<std::string> &fit,
                   const std::vector<std::pair<double, double>> &bounds, const TuningArguments &tunings,
                   std::size_t n, int starts, unsigned seed, bool force, int threads) {
    // The frame is taken a stretch at a time into the rows a fit holds (72
    // bytes each), each stretch's Sun places found as one sequence of the
    // library's with the GIL let go.
    za::CalibrationRows rows;
    {
        constexpr std::size_t kStretch = 65536;
        FrameRows frame(columns, runs, reference, referenceName, n);
        std::vector<za::Row> stretch;
        rows.reserve(n);
        for (std::size_t from = 0; from < n; from += kStretch) {
            frame.rows(from, std::min(n, from + kStretch), stretch);
            py::gil_scoped_release release;
            const zenqauv::LibrarySequence sequence;
            for (const za::Row &row : stretch) rows.add(row);
        }
    }
    za::CalibrationOptions options = fitOptions(fit, bounds, tunings, starts, seed, force, threads);
    const za::CalibrationResult r = fitOf(rows, options);
    const zenqauv::report::Provenance p =
        zenqauv::report::makeProvenance("-", referenceName, options.start, {"zenqauv.calibrate"});
    return fitDict(r, options, "(a pandas frame)", referenceName, p);
}

// A fleet's fit: the rows of each log as its worker held them (bytes of
// calibration_rows_of_file, in the logs' order), with each log's path, size
// and digest for the provenance.
py::dict calibrateFleet(const std::vector<py::bytes> &parts, const std::vector<std::string> &paths,
                        const std::vector<std::uint64_t> &sizes, const std::vector<std::string> &digests,
                        const std::string &referenceName, const std::vector<std::string> &fit,
                        const std::vector<std::pair<double, double>> &bounds, const TuningArguments &tunings,
                        int starts, unsigned seed, bool force, int threads, const py::object &remote) {
    if (parts.empty() || parts.size() != paths.size() || sizes.size() != paths.size() ||
        digests.size() != paths.size()) {
        throw py::value_error("one part, path, size and digest for each log");
    }
    za::CalibrationRows rows;
    for (const py::bytes &part : parts) {
        za::CalibrationRows one;
        std::string why;
        if (!za::CalibrationRows::fromBytes(std::string(part), one, why)) throw py::value_error(why);
        rows.append(std::move(one));
    }
    za::CalibrationOptions options = fitOptions(fit, bounds, tunings, starts, seed, force, threads);
    const za::CalibrationResult r = fitOf(rows, options, remote);
    std::vector<zenqauv::report::FileRead> logs;
    for (std::size_t k = 0; k < paths.size(); ++k) logs.push_back({paths[k], true, sizes[k], digests[k]});
    const zenqauv::report::Provenance p = zenqauv::report::makeProvenance(
        std::move(logs), referenceName, options.start, {"zenqauv.dask.calibrate"});
    const std::string logName = paths.size() == 1 ? paths[0]
                                                  : std::to_string(paths.size()) + " logs from " + paths[0];
    return fitDict(r, options, logName, referenceName, p);
}

// The HTML page of `zenqauv report` for a frame: the rows replayed with the
// candidate tunings and the current ones (`against`, or a tuning file),
// scored, judged by the acceptance criteria, drawn and written to `path` (a
// temporary file beside it, renamed into place when whole). The provenance
// names the frame instead of a log file. Returns the verdict's JSON text
// ("" without criteria).
std::string report(const std::vector<py::array> &columns, const py::object &runs, const py::object &reference,
                   const std::string &referenceName, const TuningArguments &tunings, std::size_t n,
                   const py::object &minReference, const std::string &source, const std::string &path,
                   const std::vector<std::string> &runNames, const TuningArguments &against,
                   const std::string &againstFile, const std::string &accept, const std::string &fitJson,
                   const std::vector<std::string> &showRuns, std::size_t chartRuns) {
    std::vector<za::Row> rows = rowsFromColumns(columns, runs, reference, referenceName, n);
    // The runs by their names in the frame, as the page titles them (the keys
    // are the names' positions).
    for (za::Row &row : rows) {
        int32_t key = 0;
        if (!row.key.run.empty() && za::parseInt32(row.key.run, key) && key >= 0 &&
            static_cast<std::size_t>(key) < runNames.size()) {
            row.key.run = runNames[static_cast<std::size_t>(key)];
        }
    }
    const za::Tunings t = tuningsWith(tunings);
    za::Tunings current = tuningsWith(against);
    std::string why;
    if (!againstFile.empty() && !za::readTuningFile(againstFile, current, za::TuningSource::File, why))
        throw py::value_error("against: " + why);
    std::vector<zenqauv::report::Criterion> criteria;
    if (!accept.empty() && !zenqauv::report::parseAcceptance(accept, criteria, why))
        throw py::value_error("accept: " + why);
    nlohmann::ordered_json fit;
    if (!fitJson.empty()) {
        fit = nlohmann::ordered_json::parse(fitJson, nullptr, false);
        if (!fit.is_object() || !fit.contains("values") || !fit["values"].is_array())
            throw py::value_error("fit: not the report of zenqauv calibrate (no \"values\")");
    }
    za::SummaryOptions so;
    so.haveMinReference = !minReference.is_none();
    if (so.haveMinReference) so.minReference = minReference.cast<double>();
    std::string page, verdictText;
    {
        py::gil_scoped_release release;
        const zenqauv::LibrarySequence sequence;  // the page's replays as one sequence
        za::SummaryBuilder summary(so), currentSummary(so);
        zenqauv::report::HtmlReport html(chartRuns, showRuns);
        zenqauv::report::PairedReplay pair(t, current, [&](const za::Row &row, bool computed, const UVAlgResult &res,
                                                           bool currentComputed, const UVAlgResult &cur) {
            summary.add(row, computed, res);
            currentSummary.add(row, currentComputed, cur);
            html.add(row, computed, res, cur);
        });
        for (const za::Row &row : rows) pair.add(row);
        pair.finish();
        const za::Summary s = summary.finish(), u = currentSummary.finish();
        zenqauv::report::PageInput in;
        in.candidate = &s;
        in.current = &u;
        in.provenance = zenqauv::report::makeProvenance("-", referenceName, t, {"zenqauv.report"});
        in.provenance.logPath = source;
        in.currentTunings = current;
        in.currentName = againstFile.empty() ? (against.empty() ? "the defaults" : "the values given as against") : againstFile;
        zenqauv::report::Verdict verdict;
        if (!criteria.empty()) {
            verdict = zenqauv::report::judge(criteria, s, u);
            in.verdict = &verdict;
            in.accept = accept;
            verdictText = zenqauv::report::verdictJson(verdict, accept, s).dump();
        }
        if (!fitJson.empty()) in.fit = &fit;
        if (!againstFile.empty()) in.files.push_back(zenqauv::report::pageFile("current tunings (against)", againstFile));
        page = html.html(in);
    }
    zenqauv::report::Output output;
    std::ostringstream unused;
    if (!output.open(path, unused, why)) throw py::value_error(why);
    output.stream() << page;
    if (!output.commit(why)) throw py::value_error(why);
    return verdictText;
}

py::tuple solarPosition(const py::array_t<int64_t, py::array::c_style | py::array::forcecast> &ns,
                        const py::array_t<double, py::array::c_style | py::array::forcecast> &lat,
                        const py::array_t<double, py::array::c_style | py::array::forcecast> &lon,
                        int mode,
                        const py::array_t<double, py::array::c_style | py::array::forcecast> &dt) {
    const std::size_t n = static_cast<std::size_t>(ns.size());
    auto step = [n](const py::array &a, const char *what) -> std::size_t {
        if (a.size() == 1) return 0;
        if (static_cast<std::size_t>(a.size()) == n) return 1;
        throw py::value_error(std::string(what) + " must be one value or one per time");
    };
    const std::size_t latStep = step(lat, "latitude");
    const std::size_t lonStep = step(lon, "longitude");
    if (mode < 0 || mode > 2) throw py::value_error("unknown delta-T mode");
    const DeltaTMode m = static_cast<DeltaTMode>(mode);
    const std::size_t dtStep = m == DeltaTMode::kGiven ? step(dt, "delta_t") : 0;
    py::array_t<double> out({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(kSolarColumns)});
    double *data = out.mutable_data();
    std::ptrdiff_t failed;
    {
        py::gil_scoped_release release;
        const zenqauv::LibrarySequence sequence;  // the series as one sequence of the library's
        failed = solarPositions(ns.data(), n, lat.data(), latStep, lon.data(), lonStep, m,
                                dt.size() > 0 ? dt.data() : nullptr, dtStep, data);
    }
    return py::make_tuple(out, failed);
}

}  // namespace
}  // namespace zqpy

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of zenqauv: loops over the library (use the zenqauv package).";
    zqpy::registerTuningText(m);
    m.def("reference_fault", &za::referenceColumnFault, py::arg("name"),
          "Why a column cannot hold the reference (\"\" when it can).");
    py::tuple columns(static_cast<std::size_t>(za::kInputColumns));
    for (int c = 0; c < za::kInputColumns; ++c) {
        columns[static_cast<std::size_t>(c)] = za::kInputColumnNames[c];
    }
    m.attr("LOG_COLUMNS") = columns;
    m.attr("VERSION") = ZENQAUV_PROJECT_VERSION;
    m.attr("RUN_COLUMN") = za::kRunColumnName;
    py::tuple fields(13);
    for (std::size_t f = 0; f < 13; ++f) fields[f] = zenqauv::analysis::kFields[f].name;
    m.attr("RECORD_FIELDS") = fields;
    py::dict names, defaults, lows, highs;
    for (int i = 0; i < za::kTuningCount; ++i) {
        names[za::kTuningInfo[i].shortName] = za::kTuningInfo[i].variable;
        defaults[za::kTuningInfo[i].shortName] = za::kTuningInfo[i].defaultValue;
        lows[za::kTuningInfo[i].shortName] = za::kDefaultBounds[i].lo;
        highs[za::kTuningInfo[i].shortName] = za::kDefaultBounds[i].hi;
    }
    m.attr("TUNING_NAMES") = names;
    m.attr("TUNING_DEFAULTS") = defaults;
    m.attr("BOUNDS_LOW") = lows;
    m.attr("BOUNDS_HIGH") = highs;
    py::list fit;
    for (int i : za::kDefaultFit) fit.append(za::kTuningInfo[i].shortName);
    m.attr("DEFAULT_FIT") = fit;
    py::class_<zqpy::FrameReplay>(m, "FrameReplay",
                                  "A frame's replay fed in consecutive stretches, one run state throughout.")
        .def(py::init<const zqpy::TuningArguments &>(), py::arg("tunings"))
        .def("feed", &zqpy::FrameReplay::feed, py::arg("columns"), py::arg("runs"), py::arg("reference"),
             py::arg("reference_name"), py::arg("start"), py::arg("n"), py::arg("fields"), py::arg("errors"),
             py::arg("reference_errors"),
             "Replay a stretch of rows into rows [start, start + n) of the result's columns.");
    m.def("summary", &zqpy::summary, py::arg("columns"), py::arg("runs"), py::arg("reference"),
          py::arg("reference_name"), py::arg("index"), py::arg("n"), py::arg("elevation") = py::none(),
          py::arg("min_reference") = py::none(),
          "Score replayed rows; returns (per-run metric dicts, overall metric dict, the command's JSON).");
    m.def("report", &zqpy::report, py::arg("columns"), py::arg("runs"), py::arg("reference"),
          py::arg("reference_name"), py::arg("tunings"), py::arg("n"), py::arg("min_reference"),
          py::arg("source"), py::arg("path"), py::arg("run_names"), py::arg("against"),
          py::arg("against_file"), py::arg("accept"), py::arg("fit"), py::arg("show_runs"), py::arg("chart_runs"),
          "Write the HTML report of replayed log columns; returns the verdict's JSON (\"\" without criteria).");
    m.def("calibrate", &zqpy::calibrate, py::arg("columns"), py::arg("runs"),
          py::arg("reference"), py::arg("reference_name"), py::arg("fit"), py::arg("bounds"),
          py::arg("tunings"), py::arg("n"), py::arg("starts") = 4, py::arg("seed") = 1u,
          py::arg("force") = false, py::arg("threads") = 0,
          "Fit tunings to a reference (threads 0: one per core); returns a dict.");
    m.def("calibrate_fleet", &zqpy::calibrateFleet, py::arg("parts"), py::arg("paths"), py::arg("sizes"),
          py::arg("digests"), py::arg("reference_name"), py::arg("fit"), py::arg("bounds"), py::arg("tunings"),
          py::arg("starts") = 4, py::arg("seed") = 1u, py::arg("force") = false, py::arg("threads") = 0,
          py::arg("remote") = py::none(),
          "Fit tunings to the rows of several logs, each as calibration_rows_of_file made them; with "
          "remote(tuning, runs, residuals), the trials are replayed there.");
    py::tuple solar(static_cast<std::size_t>(zqpy::kSolarColumns));
    for (int c = 0; c < zqpy::kSolarColumns; ++c) {
        solar[static_cast<std::size_t>(c)] = zqpy::kSolarColumnNames[c];
    }
    m.attr("SOLAR_COLUMNS") = solar;
    m.attr("DELTA_T_NONE") = static_cast<int>(zqpy::DeltaTMode::kNone);
    m.attr("DELTA_T_GIVEN") = static_cast<int>(zqpy::DeltaTMode::kGiven);
    m.attr("DELTA_T_MODEL") = static_cast<int>(zqpy::DeltaTMode::kModel);
    m.attr("DELTA_T_LIMIT") = za::kDeltaTLimit;
    m.attr("SUN_SERIES_SPAN") = za::kCoveredSpan;
    m.attr("LATITUDE_RANGE") = py::make_tuple(za::kLatitudeMin, za::kLatitudeMax);
    m.attr("LONGITUDE_RANGE") = py::make_tuple(za::kLongitudeMin, za::kLongitudeMax);
    m.def("solar_position", &zqpy::solarPosition, py::arg("ns"), py::arg("latitude"),
          py::arg("longitude"), py::arg("mode"), py::arg("delta_t"),
          "Sun's place per instant; returns (values n x 9, first failed index or -1).");
    zqpy::registerPvlibPosition(m);
    zqpy::registerDayEvents(m);
    m.def(
        "lane_width",
        [](const std::string &name) {
            std::string why;
            if (!name.empty() && !za::takeLaneWidth(name, why)) throw py::value_error(why);
            return za::laneWidthInUse();
        },
        py::arg("name") = "", "The sine and cosine lane width in use, after taking the named one if given.");
    zqpy::registerFiles(m);
}
