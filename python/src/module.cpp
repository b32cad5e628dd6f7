// module.cpp - zenqauv._core, the compiled half of the Python package.
//
// Given: numpy arrays from the pure-Python layer (zenqauv/*.py), which checks
// the user's input and builds the DataFrames. Returned: numpy arrays of
// results. Every loop over rows or instants is here, in C++; the library is
// entered with the GIL released and the engine lock held for the whole call.
//
// Numerics: the log's text cells are read exactly as the command reads
// them (strtoll for the integer columns, strtod for the real ones), numeric
// cells are taken as they are; integers must fit 32 bits and reals must be
// finite, otherwise the row carries the same reason the command gives.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "delta_t.h"
#include "engine_lock.h"
#include "replay_rows.h"
#include "solar_position.h"

namespace py = pybind11;

namespace zqpy {
namespace {

bool parseIntText(const std::string &text, int32_t &v) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    const long long x = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || x < std::numeric_limits<int32_t>::min() ||
        x > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    v = static_cast<int32_t>(x);
    return true;
}

bool parseRealText(const std::string &text, double &v) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    v = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno != ERANGE && std::isfinite(v);
}

// Shortest %g text that reads back as the same double; "" for NaN, which is
// how an empty cell arrives in a numeric column.
std::string shortest(double v) {
    if (std::isnan(v)) return "";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[40];
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buf, sizeof buf, "%.*g", p, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

std::string reason(int column, const std::string &text) {
    return std::string("column ") + kLogColumnNames[column] + ": '" + text + "' is not " +
           (isRealColumn(column) ? "a finite number" : "a 32-bit integer");
}

// One cell, given as text, an integer or a float, into the column's type;
// on failure the row's reason is set unless an earlier column set one.
struct CellSink {
    int column;
    LogRows &rows;
    void fromText(std::size_t i, const std::string &text) {
        bool ok;
        if (isRealColumn(column)) {
            ok = parseRealText(text, rows.reals[column][i]);
        } else {
            ok = parseIntText(text, rows.ints[column][i]);
        }
        if (!ok) fail(i, text);
    }
    void fromInteger(std::size_t i, long long v) {
        if (isRealColumn(column)) {
            rows.reals[column][i] = static_cast<double>(v);
        } else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            fail(i, std::to_string(v));
        } else {
            rows.ints[column][i] = static_cast<int32_t>(v);
        }
    }
    void fromReal(std::size_t i, double v) {
        if (!std::isfinite(v)) {
            fail(i, shortest(v));
        } else if (isRealColumn(column)) {
            rows.reals[column][i] = v;
        } else if (v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0) {
            rows.ints[column][i] = static_cast<int32_t>(v);
        } else {
            fail(i, shortest(v));
        }
    }
    void fail(std::size_t i, const std::string &text) {
        if (rows.errors[i].empty()) rows.errors[i] = reason(column, text);
    }
};

void readColumn(int column, const py::array &values, LogRows &rows) {
    if (static_cast<std::size_t>(values.size()) != rows.n || values.ndim() != 1) {
        throw py::value_error(std::string("column ") + kLogColumnNames[column] +
                              " does not have one value per row");
    }
    CellSink sink{column, rows};
    const char kind = values.dtype().kind();
    if (kind == 'i' || kind == 'u' || kind == 'b') {
        if (kind == 'u' && values.dtype().itemsize() == 8) {
            const auto a = py::array_t<uint64_t, py::array::forcecast>::ensure(values);
            auto r = a.unchecked<1>();
            for (std::size_t i = 0; i < rows.n; ++i) {
                const uint64_t v = r(static_cast<py::ssize_t>(i));
                if (v > static_cast<uint64_t>(std::numeric_limits<long long>::max())) {
                    sink.fail(i, std::to_string(v));
                } else {
                    sink.fromInteger(i, static_cast<long long>(v));
                }
            }
            return;
        }
        const auto a = py::array_t<int64_t, py::array::forcecast>::ensure(values);
        auto r = a.unchecked<1>();
        for (std::size_t i = 0; i < rows.n; ++i) sink.fromInteger(i, r(static_cast<py::ssize_t>(i)));
        return;
    }
    if (kind == 'f') {
        const auto a = py::array_t<double, py::array::forcecast>::ensure(values);
        auto r = a.unchecked<1>();
        for (std::size_t i = 0; i < rows.n; ++i) sink.fromReal(i, r(static_cast<py::ssize_t>(i)));
        return;
    }
    if (kind != 'O') {
        throw py::value_error(std::string("column ") + kLogColumnNames[column] +
                              " holds neither numbers nor text (dtype " +
                              py::str(values.dtype()).cast<std::string>() + ")");
    }
    // Text as read from a log (or a mixture): each cell by its own type.
    const py::array objects = py::array::ensure(values, py::array::c_style);
    PyObject *const *cells = static_cast<PyObject *const *>(objects.data());
    for (std::size_t i = 0; i < rows.n; ++i) {
        const py::handle cell(cells[i]);
        if (cell.is_none()) {
            sink.fromText(i, "");
        } else if (py::isinstance<py::str>(cell)) {
            sink.fromText(i, cell.cast<std::string>());
        } else if (py::isinstance<py::bool_>(cell)) {
            sink.fromInteger(i, cell.cast<bool>() ? 1 : 0);
        } else if (py::isinstance<py::int_>(cell)) {
            long long v;
            try {
                v = cell.cast<long long>();
            } catch (const py::cast_error &) {
                sink.fail(i, py::str(cell).cast<std::string>());
                continue;
            }
            sink.fromInteger(i, v);
        } else if (py::isinstance<py::float_>(cell)) {
            sink.fromReal(i, cell.cast<double>());
        } else {
            sink.fromText(i, py::str(cell).cast<std::string>());
        }
    }
}

py::tuple replay(const std::vector<py::array> &columns, const py::object &runs,
                 const Tunings &tunings, std::size_t n) {
    if (columns.size() != kLogColumns) throw py::value_error("a log has 15 columns");
    LogRows rows;
    rows.n = n;
    rows.errors.assign(n, std::string());
    for (int c = 0; c < kLogColumns; ++c) {
        if (isRealColumn(c)) {
            rows.reals[c].assign(n, 0.0);
        } else {
            rows.ints[c].assign(n, 0);
        }
        readColumn(c, columns[static_cast<std::size_t>(c)], rows);
    }
    if (!runs.is_none()) {
        const auto a = py::array_t<int64_t, py::array::forcecast>::ensure(runs);
        if (!a || static_cast<std::size_t>(a.size()) != n) {
            throw py::value_error("the run keys do not have one value per row");
        }
        rows.runs.assign(a.data(), a.data() + n);
    }

    py::array_t<double> out({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(kRecordFields)});
    double *data = out.mutable_data();
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(engineMutex());
        replayRows(rows, tunings, data);
    }
    py::list errors(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (rows.errors[i].empty()) {
            errors[i] = py::none();
        } else {
            errors[i] = py::str(rows.errors[i]);
        }
    }
    return py::make_tuple(out, errors);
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
        std::lock_guard<std::mutex> lock(engineMutex());
        failed = solarPositions(ns.data(), n, lat.data(), latStep, lon.data(), lonStep, m,
                                dt.size() > 0 ? dt.data() : nullptr, dtStep, data);
    }
    return py::make_tuple(out, failed);
}

}  // namespace
}  // namespace zqpy

PYBIND11_MODULE(_core, m) {
    m.doc() = "Compiled core of zenqauv: loops over the library (use the zenqauv package).";
    py::tuple columns(static_cast<std::size_t>(zqpy::kLogColumns));
    for (int c = 0; c < zqpy::kLogColumns; ++c) columns[static_cast<std::size_t>(c)] = zqpy::kLogColumnNames[c];
    m.attr("LOG_COLUMNS") = columns;
    py::tuple real(static_cast<std::size_t>(zqpy::kLogColumns));
    for (int c = 0; c < zqpy::kLogColumns; ++c) real[static_cast<std::size_t>(c)] = zqpy::isRealColumn(c);
    m.attr("LOG_COLUMN_IS_REAL") = real;
    py::tuple fields(static_cast<std::size_t>(zqpy::kRecordFields));
    for (int f = 0; f < zqpy::kRecordFields; ++f) fields[static_cast<std::size_t>(f)] = zqpy::kRecordFieldNames[f];
    m.attr("RECORD_FIELDS") = fields;
    m.def("replay", &zqpy::replay, py::arg("columns"), py::arg("runs"), py::arg("tunings"),
          py::arg("n"), "Replay parsed log columns; returns (fields n x 13, errors).");
    m.def("solar_position", &zqpy::solarPosition, py::arg("ns"), py::arg("latitude"),
          py::arg("longitude"), py::arg("mode"), py::arg("delta_t"),
          "Sun's place per instant; returns (values n x 9, first failed index or -1).");
    m.def("delta_t", &zqpy::deltaT, py::arg("year"), py::arg("month"),
          "Espenak & Meeus (2006) delta-T, seconds, for the middle of a month.");
}
