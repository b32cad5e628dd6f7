// frame_rows.cpp - a log held in numpy arrays, read into the analysis
// library's rows by the same row builder that reads a file.
//
// Given: the log's columns and the run keys. Returned: the rows.
//
// Text cells follow the rules of a log's text, so a DataFrame read from a
// log as text gives the same rows, reasons included, as the command. Numeric
// cells are taken as they are: an integer column accepts integers within 32
// bits and floats with a whole value, a real column any finite value; NaN
// stands for an empty cell. Every column is read through a contiguous copy
// when it is not contiguous already, so a sliced, strided or reversed frame
// gives exactly the rows of the same frame copied.
#include "frame_rows.h"

#include <cmath>
#include <limits>
#include <string>

#include "analysis/row_builder.h"

namespace py = pybind11;
using zenqauv::analysis::kInputColumnNames;
using zenqauv::analysis::kInputColumns;
using zenqauv::analysis::Row;
using zenqauv::analysis::RowBuilder;

namespace zqpy {
namespace {

// One column, held contiguously, with the way its cells go to the builder.
class Column {
public:
    Column(const std::string &name, const py::array &values, std::size_t n) {
        if (values.ndim() != 1 || static_cast<std::size_t>(values.size()) != n) {
            throw py::value_error("column '" + name + "' does not have one value per row");
        }
        const char kind = values.dtype().kind();
        if (kind == 'u' && values.dtype().itemsize() == 8) {
            kind_ = Kind::Unsigned;
            unsigned_ = py::array_t<uint64_t, py::array::c_style | py::array::forcecast>::ensure(values);
        } else if (kind == 'i' || kind == 'u' || kind == 'b') {
            kind_ = Kind::Signed;
            signed_ = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(values);
        } else if (kind == 'f') {
            kind_ = Kind::Real;
            real_ = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
        } else if (kind == 'O') {
            kind_ = Kind::Object;
            objects_ = py::array::ensure(values, py::array::c_style);
        } else {
            throw py::value_error("column '" + name + "' holds neither numbers nor text (dtype " +
                                  py::str(values.dtype()).cast<std::string>() + ")");
        }
    }

    // Cell i into the builder: column `c`, or the reference when c < 0.
    void put(std::size_t i, int c, RowBuilder &b) const {
        switch (kind_) {
            case Kind::Unsigned: {
                const uint64_t v = unsigned_.data()[i];
                if (v > static_cast<uint64_t>(std::numeric_limits<long long>::max())) {
                    text(c, std::to_string(v), b);
                } else {
                    integer(c, static_cast<long long>(v), b);
                }
                break;
            }
            case Kind::Signed: integer(c, signed_.data()[i], b); break;
            case Kind::Real: real(c, real_.data()[i], b); break;
            case Kind::Object: object(c, static_cast<PyObject *const *>(objects_.data())[i], b); break;
        }
    }

private:
    enum class Kind { Unsigned, Signed, Real, Object };

    static void text(int c, const std::string &t, RowBuilder &b) {
        if (c < 0) b.referenceText(t); else b.text(c, t);
    }
    static void integer(int c, long long v, RowBuilder &b) {
        if (c < 0) b.referenceReal(static_cast<double>(v)); else b.integer(c, v);
    }
    static void real(int c, double v, RowBuilder &b) {
        if (c < 0) b.referenceReal(v); else b.real(c, v);
    }
    // The text of a str cell as bytes: UTF-8, or for a str that is not
    // valid Unicode (a lone surrogate, from bytes decoded with
    // surrogateescape) the bytes it stands for, which the rules for a cell
    // then refuse by name like any other text that is not a number.
    static std::string utf8Of(PyObject *p) {
        Py_ssize_t size = 0;
        if (const char *u = PyUnicode_AsUTF8AndSize(p, &size)) return std::string(u, static_cast<size_t>(size));
        PyErr_Clear();
        PyObject *bytes = PyUnicode_AsEncodedString(p, "utf-8", "surrogateescape");
        if (bytes == nullptr) {
            PyErr_Clear();
            bytes = PyUnicode_AsEncodedString(p, "utf-8", "backslashreplace");
        }
        if (bytes == nullptr) throw py::error_already_set();
        std::string out(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
        Py_DECREF(bytes);
        return out;
    }

    static void object(int c, PyObject *p, RowBuilder &b) {
        const py::handle cell(p);
        if (cell.is_none()) {
            text(c, "", b);
        } else if (py::isinstance<py::str>(cell)) {
            text(c, utf8Of(p), b);
        } else if (py::isinstance<py::bool_>(cell)) {
            integer(c, cell.cast<bool>() ? 1 : 0, b);
        } else if (py::isinstance<py::int_>(cell)) {
            try {
                integer(c, cell.cast<long long>(), b);
            } catch (const py::cast_error &) {
                text(c, py::str(cell).cast<std::string>(), b);
            }
        } else if (py::isinstance<py::float_>(cell)) {
            real(c, cell.cast<double>(), b);
        } else {
            text(c, py::str(cell).cast<std::string>(), b);
        }
    }

    Kind kind_ = Kind::Real;
    py::array_t<uint64_t> unsigned_;
    py::array_t<int64_t> signed_;
    py::array_t<double> real_;
    py::array objects_;
};

}  // namespace

struct FrameRows::Impl {
    std::vector<Column> cells, ref;
    py::array_t<int64_t, py::array::c_style | py::array::forcecast> keys;
    bool hasKeys = false;
    RowBuilder builder;
    explicit Impl(std::string referenceName) : builder(std::move(referenceName)) {}
};

FrameRows::FrameRows(const std::vector<py::array> &columns, const py::object &runs, const py::object &reference,
                     const std::string &referenceName, std::size_t n)
    : impl_(new Impl(reference.is_none() ? std::string() : referenceName)) {
    if (columns.size() != static_cast<std::size_t>(kInputColumns)) {
        throw py::value_error("a log has 15 measurement columns");
    }
    Impl &m = *impl_;
    m.cells.reserve(columns.size());
    for (int c = 0; c < kInputColumns; ++c) {
        m.cells.emplace_back(kInputColumnNames[c], columns[static_cast<std::size_t>(c)], n);
    }
    if (!reference.is_none()) m.ref.emplace_back(referenceName, py::array::ensure(reference), n);
    m.hasKeys = !runs.is_none();
    if (m.hasKeys) {
        m.keys = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(runs);
        if (!m.keys || static_cast<std::size_t>(m.keys.size()) != n) {
            throw py::value_error("the run keys do not have one value per row");
        }
    }
}

FrameRows::~FrameRows() = default;

void FrameRows::rows(std::size_t from, std::size_t to, std::vector<Row> &out) {
    Impl &m = *impl_;
    out.resize(to - from);
    for (std::size_t i = from; i < to; ++i) {
        // A long frame is read with the GIL held: let Ctrl-C through.
        if (i % 50000 == 49999 && PyErr_CheckSignals() != 0) throw py::error_already_set();
        Row &row = out[i - from];
        row = Row{};
        row.line = i + 1;
        if (m.hasKeys) row.key.run = std::to_string(m.keys.data()[i]);
        m.builder.clear();
        for (int c = 0; c < kInputColumns; ++c) m.cells[static_cast<std::size_t>(c)].put(i, c, m.builder);
        if (!m.ref.empty()) m.ref[0].put(i, -1, m.builder);
        m.builder.finish(row);
    }
}

std::vector<Row> rowsFromColumns(const std::vector<py::array> &columns, const py::object &runs,
                                 const py::object &reference, const std::string &referenceName,
                                 std::size_t n) {
    FrameRows frame(columns, runs, reference, referenceName, n);
    std::vector<Row> rows;
    frame.rows(0, n, rows);
    return rows;
}

}  // namespace zqpy
