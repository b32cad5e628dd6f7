// frame_rows.h - the columns of a DataFrame log as the analysis library's rows.
#ifndef ZENQAUV_PYTHON_FRAME_ROWS_H
#define ZENQAUV_PYTHON_FRAME_ROWS_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/field_log.h"

namespace zqpy {

// Given: the 15 log columns as numpy arrays (numbers, or objects holding
// text or numbers), the run key per row (int64, or None for one run) and the
// reference column (or None). Returned: one Row per row, with the reason it
// cannot be replayed where a cell cannot be read, exactly as the log reader
// gives it for the same text; Row::line is the row's position from 1.
// Called with the GIL held.
std::vector<zenqauv::analysis::Row> rowsFromColumns(const std::vector<pybind11::array> &columns,
                                                    const pybind11::object &runs,
                                                    const pybind11::object &reference,
                                                    const std::string &referenceName, std::size_t n);

// The same a stretch at a time, so that a long frame is never held as rows
// whole: rows(from, to, out) fills out with the rows [from, to). Made and
// used with the GIL held.
class FrameRows {
public:
    FrameRows(const std::vector<pybind11::array> &columns, const pybind11::object &runs,
              const pybind11::object &reference, const std::string &referenceName, std::size_t n);
    ~FrameRows();
    FrameRows(const FrameRows &) = delete;
    FrameRows &operator=(const FrameRows &) = delete;
    void rows(std::size_t from, std::size_t to, std::vector<zenqauv::analysis::Row> &out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zqpy

#endif
