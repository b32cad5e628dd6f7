// frame_rows.cpp - a log held in numpy arrays, read into the replay core's
// rows the way the log reader reads a file.
//
// Given: the log's columns and the run keys. Returned: the rows.
//
// Text cells are read with the core's own parsers (a 32-bit decimal integer,
// a finite number), so a DataFrame read from a log as text gives the same
// rows, reasons included, as the command. Numeric cells are taken as they
// are: an integer column accepts integers within 32 bits and floats with a
// whole value, a real column any finite value; NaN stands for an empty cell.
// The reason names the first column, in the log's order, that cannot be
// read, quoting the cell as the shortest text that reads back as its value.
#include "frame_rows.h"

#include <cmath>
#include <limits>
#include <string>

#include "cli.h"

namespace py = pybind11;

namespace zqpy {
namespace {

enum Column {
    kUv, kHr, kGesture, kYear, kMonth, kDay, kHour, kMinute, kSecond, kTemperature, kLatitude,
    kLongitude, kZoneOffset, kZoneAdjust, kNormalize
};
static_assert(kNormalize + 1 == zqcli::kInputColumns, "the log's columns");
constexpr bool isReal(int c) {
    return c == kTemperature || c == kLatitude || c == kLongitude || c == kZoneOffset;
}

// A numeric cell as a reason quotes it: the command's shortest text that
// reads back as the value; NaN is an empty cell.
std::string shortest(double v) { return std::isnan(v) ? std::string() : zqcli::number(v); }

bool blank(const std::string &s) {
    return s.find_first_not_of(" \t\r") == std::string::npos;
}

// One column's cells, as 32-bit integers or finite reals, or the text that
// could not be read.
struct Cells {
    bool real;
    std::vector<int32_t> ints;
    std::vector<double> reals;
    std::vector<bool> bad;
    std::vector<std::string> badText;

    Cells(bool isRealColumn, std::size_t n) : real(isRealColumn), bad(n, false), badText(n) {
        if (real) reals.assign(n, 0.0); else ints.assign(n, 0);
    }
    void fail(std::size_t i, std::string text) {
        bad[i] = true;
        badText[i] = std::move(text);
    }
    void text(std::size_t i, const std::string &t) {
        if (!(real ? zqcli::parseFinite(t, reals[i]) : zqcli::parseInt32(t, ints[i]))) fail(i, t);
    }
    void integer(std::size_t i, long long v) {
        if (real) {
            reals[i] = static_cast<double>(v);
        } else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            fail(i, std::to_string(v));
        } else {
            ints[i] = static_cast<int32_t>(v);
        }
    }
    void number(std::size_t i, double v) {
        if (!std::isfinite(v)) {
            fail(i, shortest(v));
        } else if (real) {
            reals[i] = v;
        } else if (v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0) {
            ints[i] = static_cast<int32_t>(v);
        } else {
            fail(i, shortest(v));
        }
    }
};

void readCells(const std::string &name, const py::array &values, Cells &cells, std::size_t n) {
    if (values.ndim() != 1 || static_cast<std::size_t>(values.size()) != n) {
        throw py::value_error("column '" + name + "' does not have one value per row");
    }
    const char kind = values.dtype().kind();
    if (kind == 'u' && values.dtype().itemsize() == 8) {
        const auto a = py::array_t<uint64_t, py::array::forcecast>::ensure(values);
        const uint64_t *p = a.data();
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] > static_cast<uint64_t>(std::numeric_limits<long long>::max())) {
                cells.fail(i, std::to_string(p[i]));
            } else {
                cells.integer(i, static_cast<long long>(p[i]));
            }
        }
    } else if (kind == 'i' || kind == 'u' || kind == 'b') {
        const auto a = py::array_t<int64_t, py::array::forcecast>::ensure(values);
        const int64_t *p = a.data();
        for (std::size_t i = 0; i < n; ++i) cells.integer(i, p[i]);
    } else if (kind == 'f') {
        const auto a = py::array_t<double, py::array::forcecast>::ensure(values);
        const double *p = a.data();
        for (std::size_t i = 0; i < n; ++i) cells.number(i, p[i]);
    } else if (kind == 'O') {
        const py::array objects = py::array::ensure(values, py::array::c_style);
        PyObject *const *p = static_cast<PyObject *const *>(objects.data());
        for (std::size_t i = 0; i < n; ++i) {
            const py::handle cell(p[i]);
            if (cell.is_none()) {
                cells.text(i, "");
            } else if (py::isinstance<py::str>(cell)) {
                cells.text(i, cell.cast<std::string>());
            } else if (py::isinstance<py::bool_>(cell)) {
                cells.integer(i, cell.cast<bool>() ? 1 : 0);
            } else if (py::isinstance<py::int_>(cell)) {
                try {
                    cells.integer(i, cell.cast<long long>());
                } catch (const py::cast_error &) {
                    cells.fail(i, py::str(cell).cast<std::string>());
                }
            } else if (py::isinstance<py::float_>(cell)) {
                cells.number(i, cell.cast<double>());
            } else {
                cells.text(i, py::str(cell).cast<std::string>());
            }
        }
    } else {
        throw py::value_error("column '" + name + "' holds neither numbers nor text (dtype " +
                              py::str(values.dtype()).cast<std::string>() + ")");
    }
}

}  // namespace

std::vector<zqcli::Row> rowsFromColumns(const std::vector<py::array> &columns,
                                        const py::object &runs, const py::object &reference,
                                        const std::string &referenceName, std::size_t n) {
    if (columns.size() != static_cast<std::size_t>(zqcli::kInputColumns)) {
        throw py::value_error("a log has 15 measurement columns");
    }
    std::vector<Cells> cells;
    cells.reserve(columns.size());
    for (int c = 0; c < zqcli::kInputColumns; ++c) {
        cells.emplace_back(isReal(c), n);
        readCells(zqcli::kInputColumnNames[c], columns[static_cast<std::size_t>(c)], cells.back(), n);
    }
    // A reference cell is read as text is: blank (or NaN) is no reference.
    Cells ref(true, n);
    std::vector<bool> hasRef(n, false);
    if (!reference.is_none()) {
        readCells(referenceName, py::array::ensure(reference), ref, n);
        for (std::size_t i = 0; i < n; ++i) {
            hasRef[i] = !ref.bad[i] || !blank(ref.badText[i]);
        }
    }
    std::vector<int64_t> keys;
    if (!runs.is_none()) {
        const auto a = py::array_t<int64_t, py::array::forcecast>::ensure(runs);
        if (!a || static_cast<std::size_t>(a.size()) != n) {
            throw py::value_error("the run keys do not have one value per row");
        }
        keys.assign(a.data(), a.data() + n);
    }

    std::vector<zqcli::Row> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        zqcli::Row &row = rows[i];
        row.line = i + 1;
        if (!keys.empty()) row.run = std::to_string(keys[i]);
        for (int c = 0; c < zqcli::kInputColumns && row.error.empty(); ++c) {
            const Cells &k = cells[static_cast<std::size_t>(c)];
            if (k.bad[i]) {
                row.error = std::string("column ") + zqcli::kInputColumnNames[c] + ": '" +
                            zqcli::clipValue(k.badText[i]) + "' is not " +
                            (isReal(c) ? "a finite number" : "a 32-bit integer");
            }
        }
        if (row.error.empty() && hasRef[i]) {
            if (ref.bad[i]) {
                row.error = "column " + zqcli::clipValue(referenceName) + ": '" +
                            zqcli::clipValue(ref.badText[i]) + "' is not a finite number";
            } else {
                row.hasReference = true;
                row.reference = ref.reals[i];
            }
        }
        if (!row.error.empty()) continue;
        const auto &I = [&](int c) { return cells[static_cast<std::size_t>(c)].ints[i]; };
        const auto &R = [&](int c) { return cells[static_cast<std::size_t>(c)].reals[i]; };
        row.uvCount = I(kUv);
        row.hrCount = I(kHr);
        row.gestureCount = I(kGesture);
        row.year = I(kYear);
        row.month = I(kMonth);
        row.day = I(kDay);
        row.hour = I(kHour);
        row.minute = I(kMinute);
        row.second = I(kSecond);
        row.temperature = R(kTemperature);
        row.latitude = R(kLatitude);
        row.longitude = R(kLongitude);
        row.zoneOffset = R(kZoneOffset);
        row.zoneAdjust = I(kZoneAdjust);
        row.normalizeIndex = I(kNormalize);
        row.utSeconds = zqcli::utSecondsOf(row);
    }
    return rows;
}

}  // namespace zqpy
